#include "platform/vehicle/ChaseFollow.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// Slower than this (m/s) the measured velocity is noise: the heading holds.
constexpr float kTrackedSpeed = 1.0f;
// Walking slower than this (m/s) does not turn the camera; nor does walking other than straight
// away from it (facing within this many degrees of it), so a diagonal stick walks a straight line.
constexpr float kWalkerTurnSpeed = 0.5f;
constexpr float kWalkerAwayDegrees = 10.0f;

/// The heading to turn to behind a walker facing `facing` degrees, or `current` while he does
/// not walk away from the camera.
float WalkerHeading(Vec3 measuredVelocity, float facing, float current) {
  // His facing, not his motion: sliding along a car he may move sideways, but he faces the way
  // the stick sends him, so following it never changes what the stick means.
  if (glm::length(Vec3{measuredVelocity.x, 0.0f, measuredVelocity.z}) < kWalkerTurnSpeed) return current;
  return std::abs(DeltaAngle(current, facing)) <= kWalkerAwayDegrees ? facing : current;
}

}  // namespace

ChasePose StepChase(const Transform& target, const ChaseSettings& settings, ChaseTrack& track, ChasePose from,
                    float dt) {
  const Vec3 position = target.GetPosition();
  const float facing = target.GetEulerAngles().y;
  const bool snap = track.reset;
  if (snap) {
    track.lastPosition = position;
    track.wantedHeading = facing;
    track.velocity = target.GetForward() * 2.0f;
    track.reset = false;
  }
  Vec3 measured{0.0f};
  // A frozen frame (a paused game) must not disturb the tracked velocity.
  if (dt > 0.0f) {
    measured = (position - track.lastPosition) / dt;
    if (glm::length(measured) > kTrackedSpeed) {
      Vec3 travel = measured;
      if (settings.behindWhenReversing && glm::dot(travel, target.GetForward()) < 0.0f) travel = -travel;
      track.velocity = glm::mix(track.velocity, travel, Clamp01(settings.velocityDamping * dt));
      track.wantedHeading = glm::degrees(std::atan2(track.velocity.x, track.velocity.z));
    }
  }
  track.lastPosition = position;
  if (!settings.followVelocity) track.wantedHeading = facing;

  const float wantedHeight = position.y + settings.height;
  if (snap) return {facing, wantedHeight};
  ChasePose pose;
  if (settings.followWalker) {
    const float wanted = WalkerHeading(measured, facing, from.heading);
    pose.heading = LerpAngle(from.heading, wanted, Clamp01(settings.walkerTurnRate * dt));
  } else {
    pose.heading = LerpAngle(from.heading, track.wantedHeading, settings.rotationDamping * dt);
  }
  pose.height = Lerp(from.height, wantedHeight, settings.heightDamping * dt);
  return pose;
}

Vec3 ChasePlace(Vec3 targetPosition, ChasePose pose, float distance) {
  Vec3 place = targetPosition - (glm::angleAxis(glm::radians(pose.heading), kUp) * kForward) * distance;
  place.y = pose.height;
  return place;
}

Vec3 ChaseLookPoint(const Transform& target, float lift) {
  Vec3 look = target.GetPosition();
  if (const auto* body = target.GetGameObject().GetComponent<Rigidbody>()) look = body->GetWorldCenterOfMass();
  return look + kUp * lift;
}

}  // namespace engine
