#include "city/ParkingStop.h"

#include "city/ParkingBay.h"
#include "city/StopPrecision.h"

using namespace engine;

namespace game {

void ParkingStop::Start() {
  bay::TakeBusesFromCars(Buses, Who());
  // The count is reached through a virtual call and can be shared by several stops, so a value
  // left by an earlier stop has to be cleared before Update tests it.
  Passengers() = 0;
  isPassengerIsInTheBus = false;
  isInParkingPosition = false;
  isReadyTostartParking = false;
}

void ParkingStop::OnTriggerEnter(Collider& other) {
  if (!bay::IsBus(other)) return;
  isInParkingPosition = true;
  bay::ShowGauge(parkingImage, true);
}

void ParkingStop::OnTriggerExit(Collider& other) {
  if (!bay::IsBus(other)) return;
  isInParkingPosition = false;
  bay::SetGaugeValue(parkingImage, 0.0f);
  bay::ShowGauge(parkingImage, false);
}

// With 0.25 s frames the gauge reaches 1 on the fourth and the stop begins on the fifth. A stop
// needs a gauge image to begin, because a missing one reads as 0.
void ParkingStop::Update() {
  if (isInParkingPosition) {
    // The gauge fills by the frame's scaled time: one second in the bay, standing still while
    // the game is paused. The stop begins on the first frame that finds it full.
    if (bay::GaugeValue(parkingImage) < 1.0f && !isReadyTostartParking) {
      bay::SetGaugeValue(parkingImage, bay::GaugeValue(parkingImage) + Time::DeltaTime());
    } else if (!isReadyTostartParking) {
      ActivateParking();
    }
  }
  // Tested outside the bay check, so finishing does not depend on the bus still being registered
  // inside. An ending that leaves the finished flag unset would run again next frame.
  if (Passengers() == 1 && !isPassengerIsInTheBus) DriveBusAgain();
}

void ParkingStop::ActivateParking() {
  bay::SetGaugeValue(parkingImage, 0.0f);
  isReadyTostartParking = true;
  // Measured where the driver brought the bus, before it is set square in the bay.
  if (auto* precision = GetGameObject()->GetComponent<StopPrecision>()) precision->Measure();
  bay::LockBuses(Buses, GetTransform());
  if (MainCamera != nullptr) MainCamera->SetActive(false);
  if (ParkingCamera != nullptr) ParkingCamera->SetActive(true);
}

void ParkingStop::Reflect(ClassBuilder<ParkingStop>& c) {
  c.COACHLINE_FIELD(ParkingStop, isInParkingPosition)
      .COACHLINE_FIELD(ParkingStop, isReadyTostartParking)
      .COACHLINE_FIELD(ParkingStop, parkingImage)
      .COACHLINE_FIELD(ParkingStop, MainCamera)
      .COACHLINE_FIELD(ParkingStop, ParkingCamera)
      .COACHLINE_FIELD(ParkingStop, Buses)
      .COACHLINE_FIELD(ParkingStop, isPassengerIsInTheBus)
      .COACHLINE_OP(ParkingStop, ActivateParking)
      .COACHLINE_OP(ParkingStop, DoorOpenButtonClicked)
      .COACHLINE_OP(ParkingStop, DriveBusAgain);
}

COACHLINE_COMPONENT(ParkingStop);

}  // namespace game
