#pragma once

#include "state/Game.h"

namespace game {

/// A follow camera aimed at the selected bus's "ParkingPivot" (any of the 16 buses), independent of
/// the vehicle kit's camera. After every frame's updates it moves behind and above the target,
/// heading along the target's direction of travel (or its facing) and looking just above it; a
/// reset puts it straight behind the target at once. The follow is the vehicle camera's own
/// (StepChase), without its pull-in at obstacles.
class CamSmoothFollow : public engine::Component {
 public:
  /// The point followed; chosen at start.
  engine::Ref<engine::Transform> target;
  /// Horizontal distance behind the target and height above it, world units.
  float distance = 10.0f;
  float height = 5.0f;
  /// Fraction of `height` above the target that the camera looks at.
  float targetHeightRatio = 0.5f;
  /// Rates, per second, at which height and heading catch up.
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  /// Head along the direction of travel rather than the target's facing.
  bool followVelocity = true;
  /// Rate, per second, at which the tracked velocity follows the measured one.
  float velocityDamping = 5.0f;
  /// Target position at the previous update.
  engine::Vec3 lastPos{0.0f};
  /// Smoothed velocity of the target.
  engine::Vec3 currentVelocity{0.0f};
  /// Heading the camera turns to, degrees.
  float wantedRotationAngle = 0.0f;
  /// Start the tracking afresh at the next update.
  bool reset = true;

  void Start() override;
  void LateUpdate() override;

  static void Reflect(engine::ClassBuilder<CamSmoothFollow>& c);
};

}  // namespace game
