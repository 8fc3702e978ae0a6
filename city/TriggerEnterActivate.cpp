/*
 * Switches on a list of objects when a matching body enters the trigger, skipping empty entries;
 * nothing here switches them off, so a second entry only repeats the activation.
 */
#include "city/TriggerEnterActivate.h"

#include "platform/physics/Collider.h"

using namespace engine;

namespace game {

void TriggerEnterActivate::OnTriggerEnter(Collider& other) {
  if (!onlyTag.empty() && !other.GetGameObject()->CompareTag(onlyTag)) return;
  for (GameObject* object : BallsToApear) {
    if (object != nullptr) object->SetActive(true);
  }
}

void TriggerEnterActivate::Reflect(ClassBuilder<TriggerEnterActivate>& c) {
  c.COACHLINE_FIELD(TriggerEnterActivate, BallsToApear).COACHLINE_FIELD(TriggerEnterActivate, onlyTag);
}

COACHLINE_COMPONENT(TriggerEnterActivate);

}  // namespace game
