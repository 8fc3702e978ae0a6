/*
 * Adds each arriving passenger to FinalPositionScript's own counter, apart from the ordinary
 * stops' count, then deactivates the passenger so that it is counted once.
 */
#include "city/PassengerEndPositionFinalPosition.h"

#include "city/FinalPositionScript.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace game {

void PassengerEndPositionFinalPosition::OnTriggerEnter(Collider& other) {
  GameObject* passenger = other.GetGameObject();
  if (!passenger->CompareTag("passengers")) return;
  ++FinalPositionScript::PassengerCount;
  passenger->SetActive(false);
}

COACHLINE_COMPONENT(PassengerEndPositionFinalPosition);

}  // namespace game
