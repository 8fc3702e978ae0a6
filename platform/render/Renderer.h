#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Font.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/UiBatch.h"

namespace engine {

class Engine;
class Scene;
class StaticBatches;

/// How the drawing is set up.
struct RendererOptions {
  /// Folder with optional textures/NAME.png and sprites/NAME.png that replace the made ones.
  std::filesystem::path assetsDir;
  /// Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf.
  std::filesystem::path fontFolder;
  /// Side of the square sun shadow map in texels; 0 turns shadows off.
  int shadowMapSize = 1024;
};

/// The draws and triangles of one pass of a frame.
struct PassStats {
  int drawCalls = 0;
  int triangles = 0;
};

/// Counts of the last frame's work.
struct RenderStats {
  int drawCalls = 0;
  /// The sun's shadow map.
  PassStats shadow;
  /// Each camera's pass, in drawing order (lowest depth first).
  std::vector<PassStats> cameras;
  /// The UI on top.
  PassStats ui;
  /// Meshes drawn (instances and meshes inside merged batches), over every camera.
  int meshesDrawn = 0;
  /// Meshes left out by a camera: outside its view, fully in the fog, or smaller than a pixel.
  int meshesCulled = 0;
  /// Merged scenery batches drawn, over every camera.
  int batchesDrawn = 0;
  int uiTriangles = 0;
};

/// Draws the loaded scenes (every active camera, lowest depth first, then the UI on top) into
/// the backend's framebuffer. This is the backend-neutral front end: it reads the scenes once
/// per frame into a FramePlan (culling, level of detail, sorting, instance runs, the shadow
/// map's fit, material values copied out of the components, merged static scenery) and hands
/// the backend only what to upload and what to draw. Game code never sees any of this.
class Renderer {
 public:
  Renderer(std::unique_ptr<RenderBackend> backend, RendererOptions options);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Takes art made ahead (fonts, pictures) so the first frame need not make it; the CPU
  /// copies are dropped once uploaded.
  void Adopt(RenderAssets assets);
  /// Draws one frame of `engine`'s scenes at `pixelSize`.
  void DrawFrame(Engine& engine, Vec2 pixelSize);
  /// Draws these scenes (cameras, then UI) at `pixelSize`.
  void DrawScenes(const std::vector<Scene*>& scenes, Vec2 pixelSize);
  /// Clears the frame and draws nothing (the empty frame the benchmark compares with).
  void DrawEmpty(Vec2 pixelSize);
  /// The pixels of the frame drawn last, before it is presented; rows bottom up.
  ImageRgba ReadFrame(Vec2 pixelSize);
  /// Waits until everything drawn so far is really drawn (benchmark timing).
  void Finish();
  RenderStats GetStats() const { return stats_; }
  /// A description of the backend's context.
  std::string Describe() const;
  /// What the last frame drew.
  const FramePlan& GetLastPlan() const { return plan_; }

  /// The number of a surface texture (painted and uploaded when new); the white one for "".
  TextureId SurfaceTexture(const std::string& name);
  /// The number of a sprite texture (painted and uploaded when new); the white one for "".
  TextureId SpriteTexture(const std::string& name);
  /// Some texel of the texture is not opaque (cut-outs like the guide arrow).
  bool HasAlpha(TextureId texture) const { return texture < hasAlpha_.size() && hasAlpha_[texture]; }
  /// The number of a primitive mesh at a detail level (uploaded when new); an unknown name is
  /// reported once and drawn as a box.
  MeshId Mesh(const std::string& name, float capsuleAspect, int detail);
  /// Quads are seen from both sides (signs, markers).
  bool IsDoubleSided(MeshId mesh) const { return meshFlags_[mesh].doubleSided; }
  /// Flat ground and signs cast no shadow.
  bool CastsShadow(MeshId mesh) const { return meshFlags_[mesh].castsShadow; }
  /// Triangles of one instance of the mesh.
  int TrianglesOf(MeshId mesh) const { return meshFlags_[mesh].triangles; }
  RenderBackend& GetBackend() { return *backend_; }

 private:
  struct MeshFlags {
    bool doubleSided = false;
    bool castsShadow = true;
    int triangles = 0;
  };
  /// Counts the plan's draws and triangles per pass into stats_.
  void CountPasses();
  /// Paints and uploads the pictures and fonts these scenes use that are not made yet.
  void Prepare(const std::vector<Scene*>& scenes);
  void Store(NamedPicture& picture);

  std::unique_ptr<RenderBackend> backend_;
  RendererOptions options_;
  std::map<std::string, TextureId, std::less<>> surfaces_, sprites_;
  std::vector<bool> hasAlpha_;
  TextureId nextTexture_ = kWhiteSprite + 1;
  std::map<std::string, MeshId, std::less<>> meshes_;
  std::vector<MeshFlags> meshFlags_;
  std::set<std::string> reported_;
  std::vector<std::unique_ptr<Font>> fonts_;
  bool fontsLoaded_ = false;
  std::unique_ptr<StaticBatches> batches_;
  UiBatch ui_;
  FramePlan plan_;
  RenderStats stats_;
};

}  // namespace engine
