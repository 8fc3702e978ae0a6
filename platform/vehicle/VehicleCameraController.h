#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/vehicle/ChaseFollow.h"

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
/// direction of travel, and looks at a point above the target's centre of mass (StepChase). An empty target
/// leaves the camera where it is. A new target, or ResetCamera, starts the tracking afresh.
///
/// The camera never goes inside something solid: a sphere is swept from the point it looks at
/// to where it would stand, and the camera is pulled in to where the sweep meets a wall, a tree,
/// a pole or a parked bus (the target's own body is not in the way).
///
/// With `followWalker` the camera follows a person on foot: it keeps its heading while he turns
/// or walks sideways and swings round behind him, at `walkerTurnRate`, only while he walks away
/// from it, so a stick read against the camera means the same direction from frame to frame.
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
  /// Reversing keeps the camera behind the vehicle instead of turning it round to the way it
  /// travels.
  bool behindWhenReversing = true;
  /// Follows a person on foot (see above) instead of a vehicle's heading.
  bool followWalker = false;
  /// How fast the camera swings behind a walker walking away from it, per second.
  float walkerTurnRate = 0.3f;
  /// Radius of the sphere swept for obstacles, m (keeps the near plane out of walls).
  float obstacleRadius = 0.35f;

  /// Restarts the tracking at the next update (after a teleport or a change of vehicle).
  void ResetCamera() { track_.reset = true; }
  void LateUpdate() override;

  static void Reflect(ClassBuilder<VehicleCameraController>& c);

 private:
  Ref<Transform> tracked_;
  ChaseTrack track_;
  // Where the camera would stand with nothing in the way.
  ChasePose free_;

  /// `place` pulled in towards `look` to where the first solid thing in between begins.
  Vec3 KeepClear(Vec3 look, Vec3 place) const;
};

}  // namespace engine
