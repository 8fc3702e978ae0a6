/*
 * Places a chase camera behind and above its target once per frame. LateUpdate estimates the
 * target's velocity from its change of position, turns that or the target's own heading into a
 * wanted heading, and eases the camera towards it. The tracking state carries over between frames,
 * and a reset reseeds it and skips the easing for one frame.
 */
#include "platform/vehicle/VehicleCameraController.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void VehicleCameraController::LateUpdate() {
  if (target == nullptr) {
    // Forgetting the target makes the same one count as new when it is assigned again.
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
  // Kept because reset_ is cleared before the placement below needs it.
  const bool snap = reset_;
  if (reset_) {
    lastPosition_ = position;
    wantedHeading_ = targetHeading;
    velocity_ = target->GetForward() * 2.0f;
    reset_ = false;
  }
  // A zero time step, as when paused, would divide by zero.
  if (dt > 0.0f) {
    const Vec3 measured = (position - lastPosition_) / dt;
    // At 1 unit per second or less the direction is unreliable, so the last heading is kept.
    if (glm::length(measured) > 1.0f) {
      velocity_ = glm::mix(velocity_, measured, Clamp01(velocityDamping * dt));
      // Heading 0 points along +z: a velocity of (3, 0, 3) gives 45 degrees.
      wantedHeading_ = glm::degrees(std::atan2(velocity_.x, velocity_.z));
    }
  }
  lastPosition_ = position;
  if (!followVelocity) wantedHeading_ = targetHeading;

  // A reset puts the camera straight behind the target; afterwards it catches up smoothly.
  const float wantedHeight = position.y + height;
  const float heading =
      snap ? wantedHeading_ : LerpAngle(camera.GetEulerAngles().y, wantedHeading_, rotationDamping * dt);
  const float cameraHeight = snap ? wantedHeight : Lerp(camera.GetPosition().y, wantedHeight, heightDamping * dt);
  Vec3 place = position - (glm::angleAxis(glm::radians(heading), kUp) * kForward) * distance;
  place.y = cameraHeight;
  camera.SetPosition(place);

  Vec3 look = position;
  if (const auto* rb = target->GetGameObject().GetComponent<Rigidbody>()) look = rb->GetWorldCenterOfMass();
  // With the default height 5 and ratio 0.5 this is 2.5 units above the look point.
  camera.LookAt(look + kUp * (height * viewHeightRatio));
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
      .COACHLINE_OP(VehicleCameraController, ResetCamera);
}

COACHLINE_COMPONENT(VehicleViewConfig);
COACHLINE_COMPONENT(VehicleCameraController);

}  // namespace engine
