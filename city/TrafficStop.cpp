/*
 * Halts a traffic car while the bus is in its zone and lets the player turn that halt into a stop
 * on foot. Entering pauses this object's mover, offers the button and records the object in the
 * shared `TrafficCar`; leaving lets the car go and calls off an unfinished stop. StopCarClicked
 * works from `TrafficCar`, not from its own object, so whichever instance receives the tap, it
 * acts on the car the bus reached last.
 */
#include "city/TrafficStop.h"

#include "city/wheelrotation.h"
#include "platform/core/OpBinding.h"
#include "platform/packages/pathfollower/PathFollower.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace game {

namespace {

constexpr const char* kBusTag = "sitcar";
constexpr const char* kDriverClass = "ExitCarScript";

void SetActiveIfAny(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

/// The scene's driver component (the one that puts the driver on foot); null when the level has none.
Component* FindDriver() {
  Scene* scene = Engine::Get().GetActiveScene();
  if (scene == nullptr) return nullptr;
  for (Component* c : scene->GetComponents()) {
    // The class is matched by name, so this code needs no header of the driver component. The
    // first match on an active object is taken.
    if (c != nullptr && c->GetGameObject()->IsActiveInHierarchy() && c->GetClass().IsA(kDriverClass)) return c;
  }
  return nullptr;
}

}  // namespace

PathFollower* TrafficStop::MoverOf(GameObject* object) {
  return object != nullptr ? object->GetComponent<PathFollower>() : nullptr;
}

// Does nothing while `car` is unset. carsstop calls the wheel operations on every TrafficStop in
// the scene, including those whose car has not been assigned.
void TrafficStop::SetWheelsSpinning(bool spinning) {
  if (car == nullptr) return;
  if (auto* wheels = car->GetComponent<wheelrotation>()) wheels->SetEnabled(spinning);
}

void TrafficStop::WheelRotationFalse() {
  SetWheelsSpinning(false);
}

void TrafficStop::WheelRotationTrue() {
  SetWheelsSpinning(true);
}

void TrafficStop::OnTriggerEnter(Collider& other) {
  if (!other.GetGameObject()->CompareTag(kBusTag)) return;
  GameObject* self = GetGameObject();
  if (PathFollower* mover = MoverOf(self)) mover->Pause();
  SetActiveIfAny(stopcarButton, true);
  TrafficCar = self;
  // Has to come before WheelRotationFalse, which finds the wheels through `car`.
  car = self;
  WheelRotationFalse();
  Log::Info("traffice is stop by car");
}

void TrafficStop::OnTriggerExit(Collider& other) {
  if (!other.GetGameObject()->CompareTag(kBusTag)) return;
  if (PathFollower* mover = MoverOf(GetGameObject())) mover->Resume();
  SetActiveIfAny(stopcarButton, false);
  WheelRotationTrue();
  // A stop begun with the button and not finished: the bus drove off, so it is called off.
  if (parkingpath != nullptr && parkingpath->IsActiveInHierarchy()) {
    parkingpath->SetActive(false);
    // Answers the Pause that StopCarClicked gave to the car in `TrafficCar`.
    if (PathFollower* mover = MoverOf(TrafficCar.Get())) mover->Resume();
    // StopCarClicked disabled the graphic; left so, the button would have no picture the next time
    // it is offered.
    if (stopcarbuttonimage != nullptr) stopcarbuttonimage->SetEnabled(true);
  }
}

// Only the recorded car clears the pointer, so the removal of another car leaves it as it is.
void TrafficStop::OnDestroy() {
  // The shared pointer must not outlive the car it points to (a scene change destroys it).
  if (TrafficCar.Get() == GetGameObject()) TrafficCar = nullptr;
}

// Shows the guide, holds the car and withdraws the button before handing over to the driver
// component. A missing guide is logged and the stop goes on without it; with no car recorded the
// tap does nothing.
void TrafficStop::StopCarClicked() {
  GameObject* stopped = TrafficCar.Get();
  if (stopped == nullptr) return;
  GameObject* parent = stopped->FindChild("parking pathParent");
  GameObject* guide = parent != nullptr ? parent->GetChild(0) : nullptr;
  if (guide != nullptr) {
    guide->SetActive(true);
  } else {
    Log::Error("TrafficStop: car '" + stopped->GetName() + "' has no walking guide under 'parking pathParent'");
  }
  if (PathFollower* mover = MoverOf(stopped)) mover->Pause();
  SetActiveIfAny(stopcarButton, false);
  if (stopcarbuttonimage != nullptr) stopcarbuttonimage->SetEnabled(false);
  Component* driver = FindDriver();
  if (driver == nullptr) {
    Log::Error("TrafficStop: this level has no ExitCarScript to put the driver on foot");
    return;
  }
  // A returned value is the error text of a failed call; an empty result means the operation ran.
  if (auto error = CallOperation(*driver->GetGameObject(), kDriverClass, "ExitCarClicked", Value{})) {
    Log::Error("TrafficStop: " + *error);
    return;
  }
  Log::Info("Working");
}

void TrafficStop::Reflect(ClassBuilder<TrafficStop>& c) {
  c.COACHLINE_FIELD(TrafficStop, stopcarButton)
      .COACHLINE_FIELD(TrafficStop, stopcarbuttonimage)
      .COACHLINE_FIELD(TrafficStop, parkingpath)
      .COACHLINE_STATIC_FIELD(TrafficStop, TrafficCar)
      .COACHLINE_FIELD(TrafficStop, car)
      .COACHLINE_OP(TrafficStop, StopCarClicked)
      .COACHLINE_OP(TrafficStop, WheelRotationFalse)
      .COACHLINE_OP(TrafficStop, WheelRotationTrue);
}

COACHLINE_COMPONENT(TrafficStop);

}  // namespace game
