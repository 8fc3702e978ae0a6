/*
 * Turns standing in the hotel bay into the switch from driving to walking. The trigger events set
 * isparkingtrue, Update fills the gauge while it is set, and the full gauge makes
 * PlayerParkingPostionTransform freeze the bus and open the objective dialog, whose OK brings in
 * the attendant. The image's fill amount is the only store of progress, so a bay without an image
 * never completes.
 */
#include "city/HotelParkingScript.h"

#include "city/OnFoot.h"
#include "city/ParkingboyScript.h"
#include "level/GameplayScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace game {

float HotelParkingScript::Gauge() const {
  return parkingimage != nullptr ? parkingimage->GetFillAmount() : 0.0f;
}

void HotelParkingScript::OnTriggerEnter(Collider& other) {
  if (!other.GetGameObject()->CompareTag("sitcar")) return;
  if (parkingimage != nullptr) parkingimage->SetEnabled(true);
  isparkingtrue = true;
}

void HotelParkingScript::OnTriggerExit(Collider& other) {
  // Only the bus leaving empties the gauge: a walker or a car passing through the bay does not.
  if (!other.GetGameObject()->CompareTag("sitcar")) return;
  isparkingtrue = false;
  if (parkingimage != nullptr) {
    parkingimage->SetFillAmount(0.0f);
    parkingimage->SetEnabled(false);
  }
  // The marker and the guides go back to their state before completion, so the player is led to
  // the bay again.
  onfoot::SetActive(parkingimageobject, true);
  onfoot::SetActive(hotelparkingpath, true);
  onfoot::SetActive(parkingboypath, false);
}

void HotelParkingScript::Update() {
  // A full gauge stops here, so completion is not repeated on later frames.
  if (parkingimage == nullptr || Gauge() >= 1.0f || !isparkingtrue) return;
  // Filling takes about one second from empty: at 0.02 s a frame, some 50 frames.
  parkingimage->SetFillAmount(Gauge() + Time::DeltaTime());
  PlayerParkingPostionTransform();
}

void HotelParkingScript::PlayerParkingPostionTransform() {
  if (Gauge() != 1.0f) return;
  if (GameplayScript::instance != nullptr) GameplayScript::instance->HideGameButtons();
  if (parkingimage != nullptr) parkingimage->SetEnabled(false);
  // Only the body of the bus in play is frozen; a missing one is skipped and the rest of the
  // handover still happens.
  if (Rigidbody* bus = onfoot::ForBus<Rigidbody>(onfoot::SelectedBus(), {car1, car2, car3, car4}, extraCars)) {
    bus->SetIsKinematic(true);
  }
  onfoot::SetActive(parkingimageobject, false);
  onfoot::SetActive(exitcarbutton, true);
  onfoot::SetActive(hotelparkingpath, false);
  onfoot::SetActive(parkingboypath, true);
  onfoot::SetActive(hotelparkingobjectivedialouge, true);
}

void HotelParkingScript::OKhotelparkingobjectivedialougeclicked() {
  // One lookup serves both the arrow and the zone; with no attendant in the scene the dialog still
  // closes.
  auto* attendant = FindObjectOfType<ParkingboyScript>();
  if (attendant != nullptr) onfoot::SetActive(attendant->arrow, true);
  onfoot::SetActive(hotelparkingobjectivedialouge, false);
  if (attendant != nullptr) {
    if (auto* zone = attendant->GetGameObject()->GetComponent<BoxCollider>()) zone->SetEnabled(true);
  }
}

void HotelParkingScript::Reflect(ClassBuilder<HotelParkingScript>& c) {
  c.COACHLINE_FIELD(HotelParkingScript, parkingimage)
      .COACHLINE_FIELD(HotelParkingScript, isparkingtrue)
      .COACHLINE_FIELD(HotelParkingScript, car1)
      .COACHLINE_FIELD(HotelParkingScript, car2)
      .COACHLINE_FIELD(HotelParkingScript, car3)
      .COACHLINE_FIELD(HotelParkingScript, car4)
      .COACHLINE_FIELD(HotelParkingScript, parkingimageobject)
      .COACHLINE_FIELD(HotelParkingScript, exitcarbutton)
      .COACHLINE_FIELD(HotelParkingScript, hotelparkingpath)
      .COACHLINE_FIELD(HotelParkingScript, hotelparkingobjectivedialouge)
      .COACHLINE_FIELD(HotelParkingScript, parkingboypath)
      .COACHLINE_FIELD(HotelParkingScript, extraCars)
      .Op("PlayerParkingPostionTransform", &HotelParkingScript::PlayerParkingPostionTransform)
      .Op("OKhotelparkingobjectivedialougeclicked", &HotelParkingScript::OKhotelparkingobjectivedialougeclicked);
}

COACHLINE_COMPONENT(HotelParkingScript);

}  // namespace game
