#include "city/TrafficSpacing.h"

#include <algorithm>

#include "city/wheelrotation.h"
#include "platform/packages/pathfollower/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace game {

bool TrafficSpacing::IsInTheWay(const Collider& other) const {
  // Something solid that moves: another car, a person walking. A zone reaching over ours, or a
  // kerb, a tree or a building, is not; and the bus is TrafficStop's to stop for, so that the
  // stop-car button comes with it.
  if (other.IsTrigger()) return false;
  const Rigidbody* body = other.GetAttachedRigidbody();
  if (body == nullptr || body->GetGameObject() == GetGameObject()) return false;
  return !body->GetGameObject()->CompareTag("Player") && !other.GetGameObject()->CompareTag("sitcar");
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
  if (!IsInTheWay(other)) return;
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
