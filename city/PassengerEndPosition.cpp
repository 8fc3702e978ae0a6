#include "city/PassengerEndPosition.h"

#include "city/ParkingPositionScript.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace game {

void PassengerEndPosition::OnTriggerEnter(Collider& other) {
  GameObject* passenger = other.GetGameObject();
  if (!passenger->CompareTag("passengers")) return;
  ++ParkingPositionScript::PassengerCount;
  // Deactivated on arrival, a passenger is counted only once.
  passenger->SetActive(false);
}

COACHLINE_COMPONENT(PassengerEndPosition);

}  // namespace game
