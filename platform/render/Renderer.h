#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/RenderAssets.h"

namespace engine {

class Engine;
class Scene;

/// How the drawing backend is set up.
struct RendererOptions {
  /// The context is OpenGL ES 3.0 (else OpenGL 3.3 core); the shaders are the same but for their header.
  bool gles = false;
  /// Folder with optional textures/NAME.png and sprites/NAME.png that replace the made ones.
  std::filesystem::path assetsDir;
  /// Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf.
  std::filesystem::path fontFolder;
  /// Side of the square sun shadow map in texels; 0 turns shadows off.
  int shadowMapSize = 1024;
};

/// Counts of the last frame's work.
struct RenderStats {
  int drawCalls = 0;
  int meshesDrawn = 0;
  int meshesCulled = 0;
  int uiTriangles = 0;
};

/// Draws the loaded scenes (every active camera, lowest depth first, then the UI on top)
/// into the current framebuffer. The window owns the GL context; game code never sees any of this.
class Renderer {
 public:
  virtual ~Renderer() = default;

  /// The OpenGL backend for the context that is current now; null with `error` set when the
  /// context lacks what it needs.
  static std::unique_ptr<Renderer> CreateOpenGl(const RendererOptions& options, std::string& error);

  /// Clears the framebuffer of the current context (a bare window's frame, for comparisons);
  /// with `triangle`, also draws one flat triangle through a tiny shader, which is what it
  /// costs a software GL to draw anything at all.
  static void ClearCurrent(Vec2 pixelSize, bool triangle = false);

  /// Takes art made ahead (fonts, pictures) so the first frame need not make it.
  virtual void Adopt(RenderAssets assets) = 0;
  /// Draws one frame of `engine`'s scenes at `pixelSize`.
  void DrawFrame(Engine& engine, Vec2 pixelSize);
  /// Draws these scenes (cameras, then UI) at `pixelSize`.
  virtual void DrawScenes(const std::vector<Scene*>& scenes, Vec2 pixelSize) = 0;
  /// Clears the frame and draws nothing (the empty frame the benchmark compares with).
  virtual void DrawEmpty(Vec2 pixelSize) = 0;
  /// The pixels of the frame drawn last, before it is presented; rows bottom up.
  virtual ImageRgba ReadFrame(Vec2 pixelSize) = 0;
  /// Waits until everything drawn so far is really drawn (benchmark timing).
  virtual void Finish() = 0;
  virtual RenderStats GetStats() const = 0;
  /// A description of the context ("OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe").
  virtual std::string Describe() const = 0;
};

}  // namespace engine
