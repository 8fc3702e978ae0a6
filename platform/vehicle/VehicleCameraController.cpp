/*
 * Holds a chase camera behind its target, once per late update. The component's fields are copied
 * into a ChaseSettings, StepChase advances the unobstructed pose kept in free_, ChasePlace turns
 * that pose into a position, and KeepClear shortens it when something solid is in between. The
 * shortened position goes to the camera's transform and is not fed back into free_, so the camera
 * returns to its smoothed place once the view is clear.
 */
#include "platform/vehicle/VehicleCameraController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/ChaseFollow.h"

namespace engine {

namespace {

/// The rigid body that moves `t`: on its object or a parent; null when none.
const Rigidbody* BodyOf(const Transform& t) {
  // Starts at the object itself and climbs, so the nearest body wins when several are nested.
  for (const GameObject* o = &t.GetGameObject(); o != nullptr; o = o->GetParent()) {
    if (const auto* body = o->GetComponent<Rigidbody>()) return body;
  }
  return nullptr;
}

}  // namespace

Vec3 VehicleCameraController::KeepClear(Vec3 look, Vec3 place) const {
  if (target == nullptr || GetGameObject()->GetScene() == nullptr) return place;
  const auto hit = PhysicsWorld::Of(*this).SphereCast(look, place, obstacleRadius, BodyOf(*target));
  if (!hit) return place;
  // A hit at fraction 0.4 of a 10 m sweep leaves the camera 4 m from the look point, on the same
  // line.
  return look + (place - look) * hit->fraction;
}

void VehicleCameraController::LateUpdate() {
  // Forgetting the old target here makes the same target count as new when it is set again, which
  // restarts the tracking.
  if (target == nullptr) {
    tracked_ = nullptr;
    return;
  }
  // Must come before StepChase, which reads and clears the reset flag in this same update.
  if (target != tracked_) {
    tracked_ = target;
    track_.reset = true;
  }
  ChaseSettings settings;
  settings.distance = distance;
  settings.height = height;
  settings.heightDamping = heightDamping;
  settings.rotationDamping = rotationDamping;
  settings.velocityDamping = velocityDamping;
  settings.followVelocity = followVelocity;
  settings.behindWhenReversing = behindWhenReversing;
  settings.followWalker = followWalker;
  settings.walkerTurnRate = walkerTurnRate;
  // The smoothing runs on where the camera would stand with nothing in the way, so that pulling
  // in past an obstacle does not disturb it.
  free_ = StepChase(*target, settings, track_, free_, Time::DeltaTime());
  // With height 5 and ratio 0.5 the camera looks 2.5 above the centre of mass.
  const Vec3 look = ChaseLookPoint(*target, height * viewHeightRatio);
  Transform& camera = GetTransform();
  camera.SetPosition(KeepClear(look, ChasePlace(target->GetPosition(), free_, distance)));
  camera.LookAt(look);
}

void VehicleViewConfig::Reflect(ClassBuilder<VehicleViewConfig>& c) {
  c.COACHLINE_FIELD(VehicleViewConfig, viewDistance).COACHLINE_FIELD(VehicleViewConfig, viewHeight);
}

// The tracking state (tracked_, track_, free_) is left out, as it is rebuilt from the target at
// run time.
void VehicleCameraController::Reflect(ClassBuilder<VehicleCameraController>& c) {
  c.COACHLINE_FIELD(VehicleCameraController, target)
      .COACHLINE_FIELD(VehicleCameraController, distance)
      .COACHLINE_FIELD(VehicleCameraController, height)
      .COACHLINE_FIELD(VehicleCameraController, viewHeightRatio)
      .COACHLINE_FIELD(VehicleCameraController, heightDamping)
      .COACHLINE_FIELD(VehicleCameraController, rotationDamping)
      .COACHLINE_FIELD(VehicleCameraController, velocityDamping)
      .COACHLINE_FIELD(VehicleCameraController, followVelocity)
      .COACHLINE_FIELD(VehicleCameraController, behindWhenReversing)
      .COACHLINE_FIELD(VehicleCameraController, followWalker)
      .COACHLINE_FIELD(VehicleCameraController, walkerTurnRate)
      .COACHLINE_FIELD(VehicleCameraController, obstacleRadius)
      .COACHLINE_OP(VehicleCameraController, ResetCamera);
}

COACHLINE_COMPONENT(VehicleViewConfig);
COACHLINE_COMPONENT(VehicleCameraController);

}  // namespace engine
