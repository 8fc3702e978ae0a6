/*
 * Holds the path movers of tagged cars whose solid colliders are inside the zone, with one entry
 * per car in `held_`. The first overlap pauses the car, the last leave resumes it, and OnDisable
 * ends the holds still open. Wheels are switched for the whole scene through the TrafficStop
 * components, not car by car.
 */
#include "city/carsstop.h"

#include <algorithm>

#include "city/TrafficStop.h"
#include "platform/packages/pathfollower/PathFollower.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace game {

bool carsstop::IsCarBody(const Collider& other) {
  return !other.IsTrigger() && other.GetGameObject()->CompareTag("trafficstop");
}

void carsstop::SetEveryCarsWheels(bool spinning) {
  Scene* scene = Engine::Get().GetActiveScene();
  if (scene == nullptr) return;
  for (TrafficStop* stop : scene->ComponentsOf<TrafficStop>()) {
    if (spinning) {
      stop->WheelRotationTrue();
    } else {
      stop->WheelRotationFalse();
    }
  }
}

void carsstop::OnTriggerEnter(Collider& other) {
  if (!IsCarBody(other)) return;
  GameObject* car = other.GetGameObject();
  auto it = std::find_if(held_.begin(), held_.end(), [car](const Held& h) { return h.car == car; });
  if (it != held_.end()) {
    // A car object with two solid colliders enters twice: the count goes to 2 without a second
    // pause, and only the second leave brings it to 0.
    ++it->overlaps;
    return;
  }
  held_.push_back({car, 1});
  // A car without a mover is still listed, so its leave is matched and the wheels are set spinning
  // again.
  if (auto* mover = car->GetComponent<PathFollower>()) mover->Pause();
  Log::Info("cars stop");
  SetEveryCarsWheels(false);
  Log::Info("traffic stop");
}

void carsstop::OnTriggerExit(Collider& other) {
  if (!IsCarBody(other)) return;
  GameObject* car = other.GetGameObject();
  auto it = std::find_if(held_.begin(), held_.end(), [car](const Held& h) { return h.car == car; });
  // A leave with no entry is ignored, as after OnDisable has cleared the list. The end check must
  // come first, or the decrement would go through an invalid iterator.
  if (it == held_.end() || --it->overlaps > 0) return;
  held_.erase(it);
  if (auto* mover = car->GetComponent<PathFollower>()) mover->Resume();
  SetEveryCarsWheels(true);
}

void carsstop::OnDisable() {
  // Switched off, the zone forgets its pairs without a leave: let its cars go rather than hold
  // them for ever. They are found among the scene's live movers, so a car that has gone since
  // is never touched.
  if (held_.empty()) return;
  if (Scene* scene = Engine::Get().GetActiveScene()) {
    for (Component* c : scene->GetComponents()) {
      auto* mover = dynamic_cast<PathFollower*>(c);
      if (mover == nullptr) continue;
      GameObject* car = mover->GetGameObject();
      if (std::any_of(held_.begin(), held_.end(), [car](const Held& h) { return h.car == car; })) mover->Resume();
    }
  }
  // Cleared only after the search above, which reads the list to tell which movers to resume.
  held_.clear();
  SetEveryCarsWheels(true);
}

void carsstop::Reflect(ClassBuilder<carsstop>&) {}

COACHLINE_COMPONENT(carsstop);

}  // namespace game
