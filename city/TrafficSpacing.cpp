#include "city/TrafficSpacing.h"

#include <algorithm>

#include "city/wheelrotation.h"
#include "platform/packages/pathfollower/PathFollower.h"
#include "platform/physics/Collider.h"

namespace game {

bool TrafficSpacing::IsOtherCarBody(const Collider& other) const {
  // Only another car's solid body counts: its zone reaching over ours, or ours over it, does not.
  return !other.IsTrigger() && other.GetGameObject() != GetGameObject() &&
         other.GetGameObject()->CompareTag("trafficstop");
}

void TrafficSpacing::Hold(bool hold) {
  GameObject* self = GetGameObject();
  auto* mover = self->GetComponent<PathFollower>();
  if (mover != nullptr) mover->SetEnabled(!hold);
  if (auto* wheels = self->GetComponent<wheelrotation>()) {
    wheels->SetEnabled(!hold && (mover == nullptr || !mover->IsPaused()));
  }
}

void TrafficSpacing::OnTriggerEnter(Collider& other) {
  if (!IsOtherCarBody(other)) return;
  if (std::find(ahead_.begin(), ahead_.end(), &other) != ahead_.end()) return;
  ahead_.push_back(&other);
  if (ahead_.size() == 1) Hold(true);
}

void TrafficSpacing::OnTriggerExit(Collider& other) {
  auto it = std::find(ahead_.begin(), ahead_.end(), &other);
  if (it == ahead_.end()) return;
  ahead_.erase(it);
  if (ahead_.empty()) Hold(false);
}

void TrafficSpacing::OnDisable() {
  // The zone's pairs are forgotten without a leave when it goes off: start clear next time.
  ahead_.clear();
}

void TrafficSpacing::Reflect(ClassBuilder<TrafficSpacing>&) {}

COACHLINE_COMPONENT(TrafficSpacing);

}  // namespace game
