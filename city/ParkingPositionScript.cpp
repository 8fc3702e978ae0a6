/*
 * Adds the door button and the route's next target to the sequence that ParkingStop drives. The
 * base calls ActivateParking when the gauge is full and DriveBusAgain when the passenger count is
 * 1; the button's tap in between starts the passenger whose arrival raises that count.
 */
#include "city/ParkingPositionScript.h"

#include "city/ParkingBay.h"

using namespace engine;

namespace game {

namespace {
void SetActiveIfAny(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}
}  // namespace

void ParkingPositionScript::ActivateParking() {
  ParkingStop::ActivateParking();
  SetActiveIfAny(OpenGateButton, true);
  GameObject* self = GetGameObject();
  // The first child is picked by position and the arrow by name, so reordering the bay's children
  // changes what is hidden.
  SetActiveIfAny(self->GetChild(0), false);
  SetActiveIfAny(self->FindChild("arrow"), false);
}

void ParkingPositionScript::DoorOpenButtonClicked() {
  bay::StartFirstPassenger(*GetGameObject(), Who());
  SetActiveIfAny(OpenGateButton, false);
}

void ParkingPositionScript::DriveBusAgain() {
  // ParkingStop::Update tests this flag, so setting it stops a second call while the count is
  // still 1.
  isPassengerIsInTheBus = true;
  SetActiveIfAny(MainCamera, true);
  SetActiveIfAny(ParkingCamera, false);
  bay::ReleaseBuses(Buses);
  SetActiveIfAny(FinalPosition, true);
  GameObject::Destroy(GetGameObject());
}

void ParkingPositionScript::Reflect(ClassBuilder<ParkingPositionScript>& c) {
  c.Base<ParkingStop>()
      .COACHLINE_FIELD(ParkingPositionScript, OpenGateButton)
      .COACHLINE_STATIC_FIELD(ParkingPositionScript, PassengerCount)
      .COACHLINE_FIELD(ParkingPositionScript, FinalPosition);
}

COACHLINE_COMPONENT(ParkingPositionScript);

}  // namespace game
