#include "stunt/RigidbodyPause.h"

#include "level/GameplayScript.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/GameSettings.h"
#include "stunt/StuntCourse.h"

using namespace engine;

namespace game {

namespace {
void SetResetButtonActive(bool active) {
  if (GameplayScript::instance != nullptr && GameplayScript::instance->resetbutton != nullptr) {
    GameplayScript::instance->resetbutton->SetActive(active);
  }
}

void SetFollowVelocity(bool on) {
  // The camera keeps its ordinary chase when the player asked for no slow-motion zoom.
  if (!on && GameSettings::IsOn(Setting::NoSlowMotionZoom)) return;
  if (VehicleCameraController* camera = stunt::MainVehicleCamera()) camera->followVelocity = on;
}
}  // namespace

void RigidbodyPause::Update() {
  const float dt = Time::DeltaTime();
  // Without the slow-motion zoom the jump is slow but the camera neither circles nor pulls back.
  const bool zoom = !GameSettings::IsOn(Setting::NoSlowMotionZoom);
  if (zoom && iscommove && car1com != nullptr) {
    Transform& t = car1com->GetTransform();
    Vec3 angles = t.GetEulerAngles();
    angles.y += dt * kSpinRate;
    t.SetEulerAngles(angles);
  }
  // Only a normal clock turns slow: a pause (0) or a fail (0.5) is left as it is, and slow
  // motion comes back on the first frame after a resume.
  if (istimescale && Time::TimeScale() == 1.0f) Time::SetTimeScale(kSlowMotion);
  VehicleCameraController* camera = stunt::MainVehicleCamera();
  if (camera == nullptr || !zoom) return;
  if (isdistance) {
    if (camera->distance < enddistance) camera->distance += dt * kDistanceRate;
    if (camera->distance > enddistance) camera->distance = enddistance;
  }
  if (isdistancefar) camera->distance -= dt * kDistanceRate;
  if (camera->distance < startingdistance) camera->distance = startingdistance;
}

void RigidbodyPause::OnTriggerEnter(Collider& other) {
  if (!other.GetGameObject()->CompareTag(stunt::kStuntTag)) return;
  // Each stunt zone fires once per run.
  if (auto* box = other.GetGameObject()->GetComponent<BoxCollider>()) box->SetEnabled(false);
  SetResetButtonActive(false);
  Invoke("comMoveStunt", 0.4f);
}

void RigidbodyPause::comMoveStunt() {
  SetFollowVelocity(false);
  iscommove = true;
  timescalehalf();
}

// Both delays count from this call: the camera widens for 0.9 s, at most 9 units at 10 per second,
// then narrows. At a fifth of normal speed, the 1.5 s last about 7.5 real seconds.
void RigidbodyPause::timescalehalf() {
  isdistance = true;
  Invoke("DistanceHandler", 0.9f);
  istimescale = true;
  Invoke("stuntbreak", 1.5f);
}

void RigidbodyPause::DistanceHandler() {
  isdistance = false;
  isdistancefar = true;
}

void RigidbodyPause::stuntbreak() {
  Time::SetTimeScale(1.0f);
  // Must be cleared along with the reset to 1, or the next Update would slow the clock again.
  istimescale = false;
  SetFollowVelocity(true);
  SetResetButtonActive(true);
}

void RigidbodyPause::Reflect(ClassBuilder<RigidbodyPause>& c) {
  c.COACHLINE_FIELD(RigidbodyPause, car1com)
      .COACHLINE_FIELD(RigidbodyPause, startingdistance)
      .COACHLINE_FIELD(RigidbodyPause, enddistance)
      .COACHLINE_FIELD(RigidbodyPause, istimescale)
      .COACHLINE_FIELD(RigidbodyPause, iscommove)
      .COACHLINE_FIELD(RigidbodyPause, isdistance)
      .COACHLINE_FIELD(RigidbodyPause, isdistancefar)
      .Op("comMoveStunt", &RigidbodyPause::comMoveStunt)
      .Op("timescalehalf", &RigidbodyPause::timescalehalf)
      .Op("DistanceHandler", &RigidbodyPause::DistanceHandler)
      .Op("stuntbreak", &RigidbodyPause::stuntbreak);
}

COACHLINE_COMPONENT(RigidbodyPause);

}  // namespace game
