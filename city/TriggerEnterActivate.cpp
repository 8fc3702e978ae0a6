/*
 * Activates the listed objects on entry, skipping empty slots; nothing here deactivates them, and
 * a repeat entry simply activates them again.
 */
#include "city/TriggerEnterActivate.h"

namespace game {

void TriggerEnterActivate::OnTriggerEnter(Collider& /*other*/) {
  for (GameObject* object : BallsToApear) {
    if (object != nullptr) object->SetActive(true);
  }
}

void TriggerEnterActivate::Reflect(ClassBuilder<TriggerEnterActivate>& c) {
  c.Field("BallsToApear", &TriggerEnterActivate::BallsToApear);
}

COACHLINE_COMPONENT(TriggerEnterActivate);

}  // namespace game
