#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

class Transform;

/// A vehicle's own view settings, read by the vehicle camera when the vehicle is selected.
class VehicleViewConfig : public Component {
 public:
  /// Follow distance and height in world units.
  float viewDistance = 10.0f;
  float viewHeight = 5.0f;

  static void Reflect(ClassBuilder<VehicleViewConfig>& c);
};

/// The vehicle kit's chase camera: after every frame's updates its object moves behind and
/// above `target`, turning smoothly to the target's heading, or (with `followVelocity`) to its
/// direction of travel, and looks at a point above the target's centre of mass. An empty target
/// leaves the camera where it is. A new target, or ResetCamera, starts the tracking afresh.
class VehicleCameraController : public Component {
 public:
  Ref<Transform> target;
  /// Horizontal distance behind the target and height above it, world units.
  float distance = 10.0f;
  float height = 5.0f;
  /// Fraction of `height` above the target that the camera looks at.
  float viewHeightRatio = 0.5f;
  /// Rates, per second, at which height, heading and tracked velocity catch up.
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  float velocityDamping = 5.0f;
  bool followVelocity = true;

  /// Restarts the tracking at the next update (after a teleport or a change of vehicle).
  void ResetCamera() { reset_ = true; }
  void LateUpdate() override;

  static void Reflect(ClassBuilder<VehicleCameraController>& c);

 private:
  Ref<Transform> tracked_;
  bool reset_ = true;
  Vec3 lastPosition_{0.0f};
  Vec3 velocity_{0.0f};
  float wantedHeading_ = 0.0f;
};

}  // namespace engine
