/*
 * Start turns the saved bus number into a pivot under "Cars", once. Each LateUpdate then hands the
 * tuning fields and the tracking state to the chase step, keeps the state that comes back, and
 * places the camera from the resulting pose. Without a pivot the camera stays where it is.
 */
#include "level/CamSmoothFollow.h"

#include "platform/vehicle/ChaseFollow.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {
namespace {
// Every bus of the garage: one the player bought must be followed too.
constexpr int kFollowedBuses = 16;
}  // namespace

void CamSmoothFollow::Start() {
  GameObject* cars = GameObject::Find("Cars");
  if (cars == nullptr) return;
  const int n = Preferences::GetInt(keys::kSelectedBus, 0);
  // Saved numbers count from 1 and children from 0, so bus 3 is child 2. With nothing saved the 0
  // ends here and target keeps its value.
  if (n < 1 || n > kFollowedBuses) return;
  GameObject* bus = cars->GetChild(n - 1);
  if (bus == nullptr) return;
  target = bus->GetTransform().Find("ParkingPivot");
}

void CamSmoothFollow::LateUpdate() {
  if (target == nullptr) return;
  engine::ChaseSettings settings;
  settings.distance = distance;
  settings.height = height;
  settings.heightDamping = heightDamping;
  settings.rotationDamping = rotationDamping;
  settings.velocityDamping = velocityDamping;
  settings.followVelocity = followVelocity;
  // The step's memory between frames lives in this component's fields: it goes in here and is
  // copied back after the call. A field left out of the copying would feed the next frame stale
  // state.
  engine::ChaseTrack track{lastPos, currentVelocity, wantedRotationAngle, reset};
  Transform& camera = GetTransform();
  // This camera has no obstacle pull-in: it turns from where it stands.
  const engine::ChasePose from{camera.GetEulerAngles().y, camera.GetPosition().y};
  const engine::ChasePose pose = engine::StepChase(*target, settings, track, from, Time::DeltaTime());
  lastPos = track.lastPosition;
  currentVelocity = track.velocity;
  wantedRotationAngle = track.wantedHeading;
  reset = track.reset;
  camera.SetPosition(engine::ChasePlace(target->GetPosition(), pose, distance));
  // Comes after SetPosition because the direction to the look point depends on where the camera
  // stands. With height 5 and ratio 0.5 the height passed is 2.5.
  camera.LookAt(engine::ChaseLookPoint(*target, height * targetHeightRatio));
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
