#pragma once

#include "platform/core/Math.h"

namespace engine {

class Transform;

/// How a chase camera follows its target; units are world units and rates per second.
struct ChaseSettings {
  /// Horizontal distance behind the target and height above it.
  float distance = 10.0f;
  float height = 5.0f;
  /// Rates at which height, heading and tracked velocity catch up.
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  float velocityDamping = 5.0f;
  /// Head along the direction of travel rather than the target's facing.
  bool followVelocity = true;
  /// Travel backwards counts as travel along the target's facing, so a reversing vehicle keeps
  /// the camera behind it instead of turning it round to face the vehicle.
  bool behindWhenReversing = false;
  /// Follow a person on foot: keep the heading while he turns or walks sideways and swing round
  /// behind him, at `walkerTurnRate`, only while he walks away from the camera.
  bool followWalker = false;
  float walkerTurnRate = 0.3f;
};

/// The tracking a chase camera carries from frame to frame.
struct ChaseTrack {
  /// Target position at the previous step.
  Vec3 lastPosition{0.0f};
  /// Smoothed velocity of the target.
  Vec3 velocity{0.0f};
  /// Heading the camera turns to, degrees.
  float wantedHeading = 0.0f;
  /// Start afresh at the next step: straight behind the target at the wanted height.
  bool reset = true;
};

/// Where a chase camera stands: its heading round the target, degrees, and its height.
struct ChasePose {
  float heading = 0.0f;
  float height = 0.0f;
};

/// One frame (`dt` scaled seconds; 0 while paused) of the chase follow shared by every follow
/// camera: tracks the target's velocity in `track` and turns `from` smoothly towards the wanted
/// heading and height. A reset snaps the pose straight behind the target.
ChasePose StepChase(const Transform& target, const ChaseSettings& settings, ChaseTrack& track, ChasePose from,
                    float dt);

/// The camera position for `pose`, `distance` behind `targetPosition`.
Vec3 ChasePlace(Vec3 targetPosition, ChasePose pose, float distance);

/// The point a chase camera looks at: the centre of mass of the target's rigid body (its
/// position without one), `lift` above it.
Vec3 ChaseLookPoint(const Transform& target, float lift);

}  // namespace engine
