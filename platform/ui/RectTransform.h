#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

/// A rectangle in screen pixels, origin at the bottom left.
struct ScreenRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// Layout of a UI element relative to its parent's rectangle, in canvas reference units
/// (1280 x 720 scaled to the screen by the canvas). Anchors and pivot are fractions 0..1.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  /// The element's rectangle on screen, in pixels (the object's local scale applied about the pivot).
  ScreenRect GetScreenRect() const;
  /// The four corners on screen in pixels: bottom left, top left, top right, bottom right.
  /// The HUD canvas is an overlay, so world space is screen space.
  std::array<Vec2, 4> GetWorldCorners() const;

  static void Reflect(ClassBuilder<RectTransform>& c);
};

}  // namespace engine
