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

  /// Screen pixels per reference unit.
  float GetScaleFactor() const;

  static void Reflect(ClassBuilder<Canvas>& c);
};

}  // namespace engine
