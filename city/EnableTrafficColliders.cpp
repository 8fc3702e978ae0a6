/*
 * Schedules one delayed pass over the listed traffic cars that enables each assigned box collider.
 */
#include "city/EnableTrafficColliders.h"

#include "platform/physics/Collider.h"

using namespace engine;

namespace game {

void EnableTrafficColliders::Start() {
  // The string is the name registered in Reflect, so the method and both names must change
  // together.
  Invoke("EnableBoxCollidersOfTrafficCars", kDelay);
}

void EnableTrafficColliders::EnableBoxCollidersOfTrafficCars() {
  for (BoxCollider* collider : trafficCars) {
    if (collider != nullptr) collider->SetEnabled(true);
  }
}

void EnableTrafficColliders::Reflect(ClassBuilder<EnableTrafficColliders>& c) {
  c.COACHLINE_FIELD(EnableTrafficColliders, trafficCars)
      .COACHLINE_OP(EnableTrafficColliders, EnableBoxCollidersOfTrafficCars);
}

COACHLINE_COMPONENT(EnableTrafficColliders);

}  // namespace game
