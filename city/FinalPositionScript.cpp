#include "city/FinalPositionScript.h"

#include "city/ParkingBay.h"
#include "level/GameplayScript.h"

namespace game {

namespace {
constexpr const char* kWho = "FinalPositionScript";

void SetActiveIfAny(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}
}  // namespace

void FinalPositionScript::Start() {
  bay::TakeBusesFromCars(Buses, kWho);
  PassengerCount = 0;
  isPassengerIsInTheBus = false;
  isInParkingPosition = false;
  isReadyTostartParking = false;
}

void FinalPositionScript::OnTriggerEnter(Collider& other) {
  if (!bay::IsBus(other)) return;
  isInParkingPosition = true;
  bay::ShowGauge(parkingImage, true);
}

void FinalPositionScript::OnTriggerExit(Collider& other) {
  if (!bay::IsBus(other)) return;
  isInParkingPosition = false;
  bay::SetGaugeValue(parkingImage, 0.0f);
  bay::ShowGauge(parkingImage, false);
}

void FinalPositionScript::Update() {
  if (isInParkingPosition) {
    if (bay::GaugeValue(parkingImage) < 1.0f && !isReadyTostartParking) {
      bay::SetGaugeValue(parkingImage, bay::GaugeValue(parkingImage) + Time::DeltaTime());
    } else if (!isReadyTostartParking) {
      ActivateParking();
    }
  }
  if (PassengerCount == 1 && !isPassengerIsInTheBus) DriveBusAgain();
}

void FinalPositionScript::ActivateParking() {
  bay::SetGaugeValue(parkingImage, 0.0f);
  isReadyTostartParking = true;
  bay::LockBuses(Buses, GetTransform());
  SetActiveIfAny(MainCamera, false);
  SetActiveIfAny(ParkingCamera, true);
  GameObject* self = GetGameObject();
  SetActiveIfAny(self->FindChild("arrow"), false);
  SetActiveIfAny(self->GetChild(0), false);
  Invoke("DoorOpenButtonClicked", kDoorDelay);
}

void FinalPositionScript::DoorOpenButtonClicked() {
  SetActiveIfAny(Characters, true);
  bay::StartFirstPassenger(*GetGameObject(), kWho);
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
  c.Field("isInParkingPosition", &FinalPositionScript::isInParkingPosition)
      .Field("isReadyTostartParking", &FinalPositionScript::isReadyTostartParking)
      .Field("parkingImage", &FinalPositionScript::parkingImage)
      .Field("MainCamera", &FinalPositionScript::MainCamera)
      .Field("ParkingCamera", &FinalPositionScript::ParkingCamera)
      .Field("Buses", &FinalPositionScript::Buses)
      .StaticField("PassengerCount", &FinalPositionScript::PassengerCount)
      .Field("isPassengerIsInTheBus", &FinalPositionScript::isPassengerIsInTheBus)
      .Field("Characters", &FinalPositionScript::Characters)
      .Op("ActivateParking", &FinalPositionScript::ActivateParking)
      .Op("DoorOpenButtonClicked", &FinalPositionScript::DoorOpenButtonClicked)
      .Op("DriveBusAgain", &FinalPositionScript::DriveBusAgain);
}

COACHLINE_COMPONENT(FinalPositionScript);

}  // namespace game
