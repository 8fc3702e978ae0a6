/*
 * Turns the bus's time in the bay into the end of the level. The trigger callbacks set a flag and
 * show or clear the gauge; Update adds frame time to the gauge while the flag is set and, once it
 * is full, runs HoldAndCircle on each frame. The first such run schedules ShowgameComplete. The
 * gauge's fill amount is the only timer, so without an image Update does nothing.
 */
#include "city/Hotelfinallparking.h"

#include "city/OnFoot.h"
#include "level/GameplayScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace game {

void Hotelfinallparking::OnTriggerEnter(Collider& other) {
  if (!other.GetGameObject()->CompareTag("sitcar")) return;
  if (parkingimage != nullptr) parkingimage->SetEnabled(true);
  Isfinalparking = true;
}

void Hotelfinallparking::OnTriggerExit(Collider& other) {
  // Only the bus leaving empties the gauge: a walker or a car passing through the bay does not.
  if (!other.GetGameObject()->CompareTag("sitcar")) return;
  Isfinalparking = false;
  if (parkingimage != nullptr) {
    // Hiding the image does not empty it, so the fill is zeroed here to make the next entry count
    // from the start.
    parkingimage->SetFillAmount(0.0f);
    parkingimage->SetEnabled(false);
  }
}

void Hotelfinallparking::Update() {
  if (parkingimage == nullptr) return;
  if (parkingimage->GetFillAmount() < 1.0f && Isfinalparking) {
    parkingimage->SetFillAmount(parkingimage->GetFillAmount() + Time::DeltaTime());
  }
  // HoldAndCircle hides the image but leaves its fill alone, so this stays true on later frames
  // and the turning goes on.
  if (parkingimage->GetFillAmount() == 1.0f && Isfinalparking) HoldAndCircle();
}

void Hotelfinallparking::HoldAndCircle() {
  const int bus = onfoot::SelectedBus();
  // Bus 6 gives index 6 - 1 - 4 = 1, hence extraCars[1] and extraCarComs[1]: both lists must keep
  // the same bus order.
  GameObject* car = onfoot::ForBus<GameObject>(bus, {car1, car2, car3, car4}, extraCars);
  GameObject* com = onfoot::ForBus<GameObject>(bus, {car1com, car2com, car3com, car4com}, extraCarComs);
  if (car != nullptr && com != nullptr) {
    if (auto* body = car->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    Transform& point = com->GetTransform();
    const Vec3 angles = point.GetLocalEulerAngles();
    // The step is per frame, not per second: 60 frames a second turn the point 30 degrees a
    // second.
    point.SetLocalEulerAngles(Vec3{angles.x, angles.y + kCircleStep, angles.z});
  }
  if (GameplayScript::instance != nullptr) GameplayScript::instance->HideGameButtons();
  onfoot::SetCameraVelocityFollow(false);
  parkingimage->SetEnabled(false);
  if (GameObject* path = GetGameObject()->FindChild("parking path")) path->SetActive(false);
  // Without this flag, each further frame in the bay would queue another completion.
  if (!completionScheduled_) {
    completionScheduled_ = true;
    Invoke("ShowgameComplete", kCompleteDelay);
  }
}

void Hotelfinallparking::ShowgameComplete() {
  // Once, and never over a run already lost on time.
  if (completed_ || GameplayScript::instance == nullptr || GameplayScript::isGameComplete) return;
  completed_ = true;
  GameplayScript::instance->ShowGameComplete();
}

void Hotelfinallparking::Reflect(ClassBuilder<Hotelfinallparking>& c) {
  c.COACHLINE_FIELD(Hotelfinallparking, parkingimage)
      .COACHLINE_FIELD(Hotelfinallparking, Isfinalparking)
      .COACHLINE_FIELD(Hotelfinallparking, car1)
      .COACHLINE_FIELD(Hotelfinallparking, car2)
      .COACHLINE_FIELD(Hotelfinallparking, car3)
      .COACHLINE_FIELD(Hotelfinallparking, car4)
      .COACHLINE_FIELD(Hotelfinallparking, car1com)
      .COACHLINE_FIELD(Hotelfinallparking, car2com)
      .COACHLINE_FIELD(Hotelfinallparking, car3com)
      .COACHLINE_FIELD(Hotelfinallparking, car4com)
      .COACHLINE_FIELD(Hotelfinallparking, extraCars)
      .COACHLINE_FIELD(Hotelfinallparking, extraCarComs)
      .Op("ShowgameComplete", &Hotelfinallparking::ShowgameComplete);
}

COACHLINE_COMPONENT(Hotelfinallparking);

}  // namespace game
