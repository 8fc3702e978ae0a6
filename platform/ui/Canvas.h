#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

/// Root of a UI tree drawn over the scene. Scales its reference resolution to the largest size
/// that fits the screen, so the reference rectangle is always wholly on screen.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280.0f, 720.0f};
  /// Canvases with a higher order draw on top and take touches first.
  int sortingOrder = 0;

  /// Grows with the player's HUD size (SetHudScale): the play scenes' HUD does.
  bool followsHudScale = false;

  /// Screen pixels per reference unit.
  float GetScaleFactor() const;

  /// The player's size for the canvases that follow it, 1 as designed; per engine.
  static void SetHudScale(float scale);
  static float GetHudScale();

  static void Reflect(ClassBuilder<Canvas>& c);
};

}  // namespace engine
