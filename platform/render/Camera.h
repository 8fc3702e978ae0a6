#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

/// A view of the scene from its object, looking along the object's forward (+z) axis.
/// Every active and enabled camera draws, lowest `depth` first.
class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float depth = 0.0f;
  Color backgroundColor{0.53f, 0.75f, 0.92f, 1.0f};
  /// Viewport in fractions of the screen: x, y, width, height.
  Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  /// Cleared to the background colour (true) or drawn over what is there (false).
  bool clearColor = true;

  /// The camera tagged "MainCamera" that is active; else the first active camera; null when none.
  static Camera* GetMain();

  static void Reflect(ClassBuilder<Camera>& c);
};

}  // namespace engine
