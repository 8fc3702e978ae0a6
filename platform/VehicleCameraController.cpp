/*
 * Keeps the camera behind the target at a set distance and height and turns it to look there. The
 * wanted heading comes from the target's smoothed velocity or, with followVelocity off, from its
 * rotation; heading and height then approach the wanted values at damped rates. A new target, or a
 * set `reset_`, makes the next LateUpdate place the camera without smoothing.
 */
#include "platform/VehicleCameraController.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"

namespace engine {

void VehicleCameraController::LateUpdate() {
  // Forgetting the tracked target makes even the same one count as new when it comes back.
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
  // Copied before `reset_` is cleared, because the code below still has to know that this frame
  // places the camera directly.
  const bool snap = reset_;
  if (reset_) {
    lastPosition_ = position;
    wantedHeading_ = targetHeading;
    velocity_ = target->GetForward() * 2.0f;
    reset_ = false;
  }
  if (dt > 0.0f) {
    const Vec3 measured = (position - lastPosition_) / dt;
    // At 1 unit per second or less the heading is kept, so a target that barely moves does not
    // swing the camera. atan2(x, z) gives 0 degrees along +z and 90 along +x.
    if (glm::length(measured) > 1.0f) {
      velocity_ = glm::mix(velocity_, measured, Clamp01(velocityDamping * dt));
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
  camera.LookAt(look + kUp * (height * viewHeightRatio));
}

void VehicleViewConfig::Reflect(ClassBuilder<VehicleViewConfig>& c) {
  c.Field("viewDistance", &VehicleViewConfig::viewDistance).Field("viewHeight", &VehicleViewConfig::viewHeight);
}

void VehicleCameraController::Reflect(ClassBuilder<VehicleCameraController>& c) {
  c.Field("target", &VehicleCameraController::target)
      .Field("distance", &VehicleCameraController::distance)
      .Field("height", &VehicleCameraController::height)
      .Field("viewHeightRatio", &VehicleCameraController::viewHeightRatio)
      .Field("heightDamping", &VehicleCameraController::heightDamping)
      .Field("rotationDamping", &VehicleCameraController::rotationDamping)
      .Field("velocityDamping", &VehicleCameraController::velocityDamping)
      .Field("followVelocity", &VehicleCameraController::followVelocity)
      .Op("ResetCamera", &VehicleCameraController::ResetCamera);
}

COACHLINE_COMPONENT(VehicleViewConfig);
COACHLINE_COMPONENT(VehicleCameraController);

}  // namespace engine
