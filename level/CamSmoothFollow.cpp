/*
 * Trails a camera behind the selected bus. Start picks the target from the saved bus number, and
 * LateUpdate estimates its direction of travel, then eases heading and height towards it. The
 * easing starts from the camera's own current pose, so anything else that moves this camera also
 * changes the path it takes.
 */
#include "level/CamSmoothFollow.h"

#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "state/PrefKeys.h"

namespace game {
namespace {
// Every bus of the garage: one the player bought must be followed too.
constexpr int kFollowedBuses = 16;
}  // namespace

void CamSmoothFollow::Start() {
  GameObject* cars = GameObject::Find("Cars");
  if (cars == nullptr) return;
  const int n = Preferences::GetInt(keys::kSelectedBus, 0);
  // Bus numbers start at 1, so the default 0 means none chosen; the target then stays as it was.
  if (n < 1 || n > kFollowedBuses) return;
  GameObject* bus = cars->GetChild(n - 1);
  if (bus == nullptr) return;
  target = bus->GetTransform().Find("ParkingPivot");
}

void CamSmoothFollow::LateUpdate() {
  if (target == nullptr) return;
  const float dt = Time::DeltaTime();
  Transform& camera = GetTransform();
  const Vec3 position = target->GetPosition();
  if (reset) {
    // With the last position set to the present one, the first measured speed is 0 rather than a
    // leap from a stale point.
    lastPos = position;
    wantedRotationAngle = target->GetEulerAngles().y;
    currentVelocity = target->GetForward() * 2.0f;
    reset = false;
  }
  // A frozen frame (paused game) must not disturb the tracked velocity.
  if (dt > 0.0f) {
    const Vec3 measured = (position - lastPos) / dt;
    // Below 1 unit per second the direction is mostly jitter, so the last heading is kept while
    // the bus stands.
    if (glm::length(measured) > 1.0f) {
      currentVelocity = glm::mix(currentVelocity, measured, Clamp01(velocityDamping * dt));
      // Taking x before z gives 0 degrees along +z and 90 along +x, matching the yaw used below.
      wantedRotationAngle = glm::degrees(std::atan2(currentVelocity.x, currentVelocity.z));
    }
  }
  lastPos = position;
  if (!followVelocity) wantedRotationAngle = target->GetEulerAngles().y;

  const float wantedHeight = position.y + height;
  const float heading = LerpAngle(camera.GetEulerAngles().y, wantedRotationAngle, rotationDamping * dt);
  const float cameraHeight = Lerp(camera.GetPosition().y, wantedHeight, heightDamping * dt);
  Vec3 place = position - (glm::angleAxis(glm::radians(heading), kUp) * kForward) * distance;
  place.y = cameraHeight;
  camera.SetPosition(place);

  Vec3 look = position;
  if (const auto* rb = target->GetGameObject().GetComponent<Rigidbody>()) {
    // Dividing by the scale cancels the scaling that TransformPoint applies, so no axis of it may
    // be 0.
    look = target->TransformPoint(rb->GetCenterOfMass() / target->GetLocalScale());
  }
  camera.LookAt(look + kUp * (height * targetHeightRatio));
}

void CamSmoothFollow::Reflect(ClassBuilder<CamSmoothFollow>& c) {
  c.COACHLINE_FIELD(CamSmoothFollow, target)
      .COACHLINE_FIELD(CamSmoothFollow, distance)
      .COACHLINE_FIELD(CamSmoothFollow, height)
      .COACHLINE_FIELD(CamSmoothFollow, targetHeightRatio)
      .COACHLINE_FIELD(CamSmoothFollow, heightDamping)
      .COACHLINE_FIELD(CamSmoothFollow, rotationDamping)
      .COACHLINE_FIELD(CamSmoothFollow, followVelocity)
      .COACHLINE_FIELD(CamSmoothFollow, velocityDamping)
      .COACHLINE_FIELD(CamSmoothFollow, lastPos)
      .COACHLINE_FIELD(CamSmoothFollow, currentVelocity)
      .COACHLINE_FIELD(CamSmoothFollow, wantedRotationAngle)
      .COACHLINE_FIELD(CamSmoothFollow, reset);
}

COACHLINE_COMPONENT(CamSmoothFollow);

}  // namespace game
