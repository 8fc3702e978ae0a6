#include "city/ParkingPositionScript.h"

#include "city/ParkingBay.h"

namespace game {

namespace {
constexpr const char* kWho = "ParkingPositionScript";

void SetActiveIfAny(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}
}  // namespace

void ParkingPositionScript::Start() {
  bay::TakeBusesFromCars(Buses, kWho);
  PassengerCount = 0;
  isPassengerIsInTheBus = false;
  isInParkingPosition = false;
  isReadyTostartParking = false;
}

void ParkingPositionScript::OnTriggerEnter(Collider& other) {
  if (!bay::IsBus(other)) return;
  isInParkingPosition = true;
  bay::ShowGauge(parkingImage, true);
}

void ParkingPositionScript::OnTriggerExit(Collider& other) {
  if (!bay::IsBus(other)) return;
  isInParkingPosition = false;
  bay::SetGaugeValue(parkingImage, 0.0f);
  bay::ShowGauge(parkingImage, false);
}

void ParkingPositionScript::Update() {
  if (isInParkingPosition) {
    // The gauge fills by the frame's scaled time: one second in the bay, standing still while
    // the game is paused. The stop begins on the first frame that finds it full.
    if (bay::GaugeValue(parkingImage) < 1.0f && !isReadyTostartParking) {
      bay::SetGaugeValue(parkingImage, bay::GaugeValue(parkingImage) + Time::DeltaTime());
    } else if (!isReadyTostartParking) {
      ActivateParking();
    }
  }
  if (PassengerCount == 1 && !isPassengerIsInTheBus) DriveBusAgain();
}

void ParkingPositionScript::ActivateParking() {
  bay::SetGaugeValue(parkingImage, 0.0f);
  isReadyTostartParking = true;
  bay::LockBuses(Buses, GetTransform());
  SetActiveIfAny(MainCamera, false);
  SetActiveIfAny(ParkingCamera, true);
  SetActiveIfAny(OpenGateButton, true);
  GameObject* self = GetGameObject();
  SetActiveIfAny(self->GetChild(0), false);
  SetActiveIfAny(self->FindChild("arrow"), false);
}

void ParkingPositionScript::DoorOpenButtonClicked() {
  bay::StartFirstPassenger(*GetGameObject(), kWho);
  SetActiveIfAny(OpenGateButton, false);
}

void ParkingPositionScript::DriveBusAgain() {
  isPassengerIsInTheBus = true;
  SetActiveIfAny(MainCamera, true);
  SetActiveIfAny(ParkingCamera, false);
  bay::ReleaseBuses(Buses);
  SetActiveIfAny(FinalPosition, true);
  GameObject::Destroy(GetGameObject());
}

void ParkingPositionScript::Reflect(ClassBuilder<ParkingPositionScript>& c) {
  c.Field("isInParkingPosition", &ParkingPositionScript::isInParkingPosition)
      .Field("isReadyTostartParking", &ParkingPositionScript::isReadyTostartParking)
      .Field("parkingImage", &ParkingPositionScript::parkingImage)
      .Field("MainCamera", &ParkingPositionScript::MainCamera)
      .Field("ParkingCamera", &ParkingPositionScript::ParkingCamera)
      .Field("Buses", &ParkingPositionScript::Buses)
      .Field("OpenGateButton", &ParkingPositionScript::OpenGateButton)
      .StaticField("PassengerCount", &ParkingPositionScript::PassengerCount)
      .Field("isPassengerIsInTheBus", &ParkingPositionScript::isPassengerIsInTheBus)
      .Field("FinalPosition", &ParkingPositionScript::FinalPosition)
      .Op("ActivateParking", &ParkingPositionScript::ActivateParking)
      .Op("DoorOpenButtonClicked", &ParkingPositionScript::DoorOpenButtonClicked)
      .Op("DriveBusAgain", &ParkingPositionScript::DriveBusAgain);
}

COACHLINE_COMPONENT(ParkingPositionScript);

}  // namespace game
