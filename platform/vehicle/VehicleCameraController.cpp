#include "platform/vehicle/VehicleCameraController.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

/// The rigid body that moves `t`: on its object or a parent; null when none.
const Rigidbody* BodyOf(const Transform& t) {
  for (const GameObject* o = &t.GetGameObject(); o != nullptr; o = o->GetParent()) {
    if (const auto* body = o->GetComponent<Rigidbody>()) return body;
  }
  return nullptr;
}

// Walking slower than this (m/s) does not turn the camera; nor does walking other than straight
// away from it (facing within this many degrees of it), so a diagonal stick walks a straight line.
constexpr float kWalkerTurnSpeed = 0.5f;
constexpr float kWalkerAwayDegrees = 10.0f;

}  // namespace

float VehicleCameraController::WalkerHeading(Vec3 measuredVelocity, float facing) const {
  // His facing, not his motion: sliding along a car he may move sideways, but he faces the way
  // the stick sends him, so following it never changes what the stick means.
  if (glm::length(Vec3{measuredVelocity.x, 0.0f, measuredVelocity.z}) < kWalkerTurnSpeed) return freeHeading_;
  const float off = std::abs(DeltaAngle(freeHeading_, facing));
  return off <= kWalkerAwayDegrees ? facing : freeHeading_;
}

Vec3 VehicleCameraController::KeepClear(Vec3 look, Vec3 place) const {
  if (target == nullptr || GetGameObject()->GetScene() == nullptr) return place;
  const auto hit = PhysicsWorld::Of(*this).SphereCast(look, place, obstacleRadius, BodyOf(*target));
  if (!hit) return place;
  return look + (place - look) * hit->fraction;
}

void VehicleCameraController::LateUpdate() {
  if (target == nullptr) {
    tracked_ = nullptr;
    return;
  }
  if (target != tracked_) {
    tracked_ = target;
    reset_ = true;
  }
  Transform& camera = GetTransform();
  const float dt = Time::DeltaTime();
  const Vec3 position = target->GetPosition();
  const float targetHeading = target->GetEulerAngles().y;
  const bool snap = reset_;
  if (reset_) {
    lastPosition_ = position;
    wantedHeading_ = targetHeading;
    velocity_ = target->GetForward() * 2.0f;
    freeHeading_ = targetHeading;
    freeHeight_ = position.y + height;
    reset_ = false;
  }
  Vec3 measured{0.0f};
  if (dt > 0.0f) {
    measured = (position - lastPosition_) / dt;
    if (glm::length(measured) > 1.0f) {
      velocity_ = glm::mix(velocity_, measured, Clamp01(velocityDamping * dt));
      wantedHeading_ = glm::degrees(std::atan2(velocity_.x, velocity_.z));
    }
  }
  lastPosition_ = position;
  if (!followVelocity) wantedHeading_ = targetHeading;

  // A reset puts the camera straight behind the target; afterwards it catches up smoothly.
  const float wantedHeight = position.y + height;
  if (followWalker) {
    if (!snap)
      freeHeading_ = LerpAngle(freeHeading_, WalkerHeading(measured, targetHeading), Clamp01(walkerTurnRate * dt));
  } else if (!snap) {
    freeHeading_ = LerpAngle(freeHeading_, wantedHeading_, rotationDamping * dt);
  }
  freeHeight_ = snap ? wantedHeight : Lerp(freeHeight_, wantedHeight, heightDamping * dt);
  Vec3 place = position - (glm::angleAxis(glm::radians(freeHeading_), kUp) * kForward) * distance;
  place.y = freeHeight_;

  Vec3 look = position;
  if (const auto* rb = target->GetGameObject().GetComponent<Rigidbody>()) look = rb->GetWorldCenterOfMass();
  look += kUp * (height * viewHeightRatio);
  camera.SetPosition(KeepClear(look, place));
  camera.LookAt(look);
}

void VehicleViewConfig::Reflect(ClassBuilder<VehicleViewConfig>& c) {
  c.COACHLINE_FIELD(VehicleViewConfig, viewDistance).COACHLINE_FIELD(VehicleViewConfig, viewHeight);
}

void VehicleCameraController::Reflect(ClassBuilder<VehicleCameraController>& c) {
  c.COACHLINE_FIELD(VehicleCameraController, target)
      .COACHLINE_FIELD(VehicleCameraController, distance)
      .COACHLINE_FIELD(VehicleCameraController, height)
      .COACHLINE_FIELD(VehicleCameraController, viewHeightRatio)
      .COACHLINE_FIELD(VehicleCameraController, heightDamping)
      .COACHLINE_FIELD(VehicleCameraController, rotationDamping)
      .COACHLINE_FIELD(VehicleCameraController, velocityDamping)
      .COACHLINE_FIELD(VehicleCameraController, followVelocity)
      .COACHLINE_FIELD(VehicleCameraController, followWalker)
      .COACHLINE_FIELD(VehicleCameraController, walkerTurnRate)
      .COACHLINE_FIELD(VehicleCameraController, obstacleRadius)
      .COACHLINE_OP(VehicleCameraController, ResetCamera);
}

COACHLINE_COMPONENT(VehicleViewConfig);
COACHLINE_COMPONENT(VehicleCameraController);

}  // namespace engine
