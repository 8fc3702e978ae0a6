/*
 * Adds the automatic ending to a parked final stop. ActivateParking runs the ordinary stop's
 * steps, hides the arrow and the first child and schedules the doors; DoorOpenButtonClicked shows
 * the passengers and sends off the first, and DriveBusAgain ends the level with a win.
 */
#include "city/FinalPositionScript.h"

#include "city/ParkingBay.h"
#include "level/GameplayScript.h"

using namespace engine;

namespace game {

namespace {
void SetActiveIfAny(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}
}  // namespace

void FinalPositionScript::ActivateParking() {
  ParkingStop::ActivateParking();
  GameObject* self = GetGameObject();
  SetActiveIfAny(self->FindChild("arrow"), false);
  SetActiveIfAny(self->GetChild(0), false);
  Invoke("DoorOpenButtonClicked", kDoorDelay);
}

void FinalPositionScript::DoorOpenButtonClicked() {
  // The passengers are inactive until here, so they are switched on before the first is sent off.
  SetActiveIfAny(Characters, true);
  bay::StartFirstPassenger(*GetGameObject(), Who());
}

void FinalPositionScript::DriveBusAgain() {
  isPassengerIsInTheBus = true;
  if (GameplayScript* controller = FindObjectOfType<GameplayScript>()) {
    controller->ShowGameComplete();
  } else {
    Log::Error("FinalPositionScript: the scene has no level controller");
  }
}

void FinalPositionScript::Reflect(ClassBuilder<FinalPositionScript>& c) {
  c.Base<ParkingStop>()
      .COACHLINE_STATIC_FIELD(FinalPositionScript, PassengerCount)
      .COACHLINE_FIELD(FinalPositionScript, Characters);
}

COACHLINE_COMPONENT(FinalPositionScript);

}  // namespace game
