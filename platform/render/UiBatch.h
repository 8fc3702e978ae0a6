#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

class Engine;
class Scene;

/// One corner of a UI triangle, in screen pixels (origin bottom left).
struct UiVertex {
  Vec2 position{0.0f};
  Vec2 uv{0.0f};
  Color color{1.0f};
  /// Position inside the element's unrotated rectangle, from its centre, in pixels, and the
  /// rectangle's half size and corner radius: the shader rounds the corners from these.
  Vec2 local{0.0f};
  Vec2 halfSize{0.0f};
  float radius = 0.0f;
  /// 0: a picture (sprite colour times vertex colour); 1: a glyph (atlas coverage).
  float kind = 0.0f;
};

/// A run of triangles that share one sprite (text runs draw with any sprite bound).
struct UiDraw {
  std::string sprite;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

/// A 2-D affine map of screen points: the turns of an element and its parents about their pivots.
struct UiTransform {
  Vec2 x{1.0f, 0.0f}, y{0.0f, 1.0f}, offset{0.0f};
  Vec2 Apply(Vec2 p) const { return x * p.x + y * p.y + offset; }
  /// This map followed by a turn of `degrees` (counter-clockwise) about `pivot`.
  UiTransform ThenRotate(float degrees, Vec2 pivot) const;
};

/// The triangles of the visible part of a filled image, as points in the rectangle's own
/// fractions (0..1, origin bottom left), three per triangle. Horizontal fills from the left,
/// vertical from the bottom, radial clockwise from the top; no fill method draws it whole.
std::vector<Vec2> FillTriangles(int fillMethod, float amount);

/// The fonts the UI draws with.
struct UiFonts {
  const Font* regular = nullptr;
  const Font* bold = nullptr;
};

/// The UI of the loaded scenes as triangles, in drawing order: canvases by sorting order
/// (scene order among equals), inside a canvas depth first in hierarchy order, so what
/// lies on top is what takes the touch.
class UiBatch {
 public:
  /// The line height in pixels the UI's fonts are baked at.
  static constexpr float kFontBakeSize = 40.0f;

  /// How `text` is laid out on a canvas of `canvasScale` screen pixels per reference unit: its
  /// size, the smallest it shrinks to, its alignment.
  static TextLayoutOptions LayoutOptionsOf(const Text& text, float canvasScale);

  void Clear();
  /// Adds every visible image and text of the active canvases of the engine's scenes.
  void Build(Engine& engine, const UiFonts& fonts);
  void Build(const std::vector<Scene*>& scenes, const UiFonts& fonts);

  /// An image: its unrotated screen rectangle, the map turning it, colour, fill and corner radius in pixels.
  void AddImage(const ScreenRect& rect, const UiTransform& transform, Color color, const std::string& sprite,
                int fillMethod, float fillAmount, float radius);
  /// Glyphs laid out in screen pixels, turned by `transform`.
  void AddGlyphs(const std::vector<PlacedGlyph>& glyphs, const UiTransform& transform, Color color);

  const std::vector<UiVertex>& GetVertices() const { return vertices_; }
  const std::vector<uint32_t>& GetIndices() const { return indices_; }
  const std::vector<UiDraw>& GetDraws() const { return draws_; }

 private:
  void StartRun(const std::string& sprite, bool anySprite);

  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UiDraw> draws_;
  bool lastRunIsText_ = false;
};

}  // namespace engine
