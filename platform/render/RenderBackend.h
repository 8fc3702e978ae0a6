#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SceneView.h"

namespace engine {

class UiBatch;

/// Names of what a backend holds: meshes, merged scenery batches and textures, numbered by the
/// front end in the order it first asks for them.
using MeshId = uint32_t;
using BatchId = uint32_t;
using TextureId = uint32_t;
/// The plain white textures every backend holds from the start: repeating for surfaces,
/// clamped for sprites and panels.
constexpr TextureId kWhiteSurface = 0;
constexpr TextureId kWhiteSprite = 1;

/// What one drawn instance of a mesh brings: its model matrix, colour and texture scale/offset.
struct DrawInstance {
  Mat4 model{1.0f};
  Color color{1.0f};
  Vec4 texST{1.0f, 1.0f, 0.0f, 0.0f};
};

/// A corner of merged scenery, already in world space, its texture scale and offset applied.
struct BatchVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  Color color;
};

/// Merged scenery of one material: triangles wound counter-clockwise about their outward normal.
struct BatchMesh {
  std::vector<BatchVertex> vertices;
  std::vector<uint32_t> indices;
};

/// How a surface is shaded.
struct Shading {
  TextureId texture = kWhiteSurface;
  /// Texels below half alpha are cut away (the texture has holes).
  bool alphaCut = false;
  bool unlit = false;
  /// Both sides drawn (no face culling).
  bool doubleSided = false;
  /// Front faces wind the other way (a mirroring model matrix).
  bool mirrored = false;
  /// Nothing of it lies where the shadow map reaches: no shadow lookup.
  bool beyondShadows = false;
};

/// Instances `firstInstance` .. `firstInstance + instanceCount - 1` of the frame's instances,
/// all of one mesh and shading: one instanced draw.
struct MeshRun {
  MeshId mesh = 0;
  Shading shading;
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
};

/// One merged scenery batch.
struct BatchRun {
  BatchId batch = 0;
  Shading shading;
  /// From the camera to the nearest point of the batch's bounds.
  float distance = 0.0f;
};

/// One camera's draws, in order: opaque runs and batches, then the transparent runs (far to near,
/// blended), then the glows.
struct CameraPass {
  CameraView camera;
  Mat4 viewProjection{1.0f};
  /// Fog start and end distances (no fog while end <= start).
  Vec2 fog{0.0f};
  std::vector<MeshRun> opaque;
  std::vector<BatchRun> batches;
  std::vector<MeshRun> transparent;
};

/// The sun's shadow map: what casts into it and how world space maps onto it.
struct ShadowPass {
  /// Side of the square map in texels.
  int mapSize = 0;
  /// Something casts into the map: draw it and look it up.
  bool on = false;
  Mat4 lightViewProjection{1.0f};
  /// World to shadow-map texture space (0..1 in x, y and depth).
  Mat4 worldToShadowMap{1.0f};
  /// The casters, drawn with their faces turned from the sun left out (two-sided ones whole):
  /// of a closed shape the map keeps the faces nearest the sun either way.
  std::vector<MeshRun> runs;
  std::vector<BatchRun> batches;
};

/// The UI, as quads with one texture per draw.
struct UiPass {
  const UiBatch* batch = nullptr;
  /// The texture of each of the batch's draws.
  std::vector<TextureId> textures;
};

/// Everything a backend draws for one frame, made by the front end; the backend only uploads
/// what it is told to and draws this.
struct FramePlan {
  Vec2 pixelSize{0.0f};
  /// The cameras draw at this share of `pixelSize` (0.5..1), scaled up under the full-size UI.
  float renderScale = 1.0f;
  LightSetup light;
  std::vector<DrawInstance> instances;
  ShadowPass shadow;
  std::vector<CameraPass> cameras;
  std::vector<GlowItem> glows;
  UiPass ui;
};

/// A drawing backend (OpenGL 3.3 core / OpenGL ES 3.0, WebGL 2): holds uploaded meshes, batches
/// and textures under the front end's numbers and draws frame plans into the current framebuffer.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual void UploadMesh(MeshId id, const MeshData& data) = 0;
  virtual void UploadBatch(BatchId id, const BatchMesh& mesh) = 0;
  /// Frees a batch; its number may be given again.
  virtual void FreeBatch(BatchId id) = 0;
  /// A picture with its mipmap levels; `repeat` for surfaces, clamped for sprites.
  virtual void UploadTexture(TextureId id, const MipChain& mips, bool repeat) = 0;
  /// The one-channel glyph atlas the UI's texts are drawn from.
  virtual void UploadGlyphAtlas(const MipChain& mips) = 0;
  /// Draws the plan (clearing first); returns the number of draw calls.
  virtual int Draw(const FramePlan& plan) = 0;
  /// Clears the frame and draws nothing.
  virtual void Clear(Vec2 pixelSize) = 0;
  /// The pixels of the frame drawn last, before it is presented; rows bottom up.
  virtual ImageRgba ReadFrame(Vec2 pixelSize) = 0;
  /// Waits until everything drawn so far is really drawn.
  virtual void Finish() = 0;
  /// A description of the context ("OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe").
  virtual std::string Describe() const = 0;
};

}  // namespace engine
