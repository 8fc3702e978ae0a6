#pragma once

#include <initializer_list>
#include <vector>

#include "state/Game.h"

namespace engine {
class Rigidbody;
}  // namespace engine

// What the on-foot missions share: the selected bus's own references, the follow camera and
// freezing the buses while the player walks.
namespace game::onfoot {

/// The garage's choice ("SelectedBus", 1 when unset).
int SelectedBus();

/// The reference for bus `bus` (1-based): one of `firstFour` for buses 1 to 4, else element
/// `bus` - 5 of `more` (buses 5, 6, ... in order). Null for a number without a reference.
template <class T>
T* ForBus(int bus, std::initializer_list<engine::Ref<T>> firstFour, const std::vector<engine::Ref<T>>& more) {
  if (bus >= 1 && bus <= static_cast<int>(firstFour.size())) return firstFour.begin()[bus - 1];
  const int index = bus - 1 - static_cast<int>(firstFour.size());
  if (index >= 0 && index < static_cast<int>(more.size())) return more[static_cast<size_t>(index)];
  return nullptr;
}

/// Every non-null reference of `firstFour` and `more`, in bus order.
template <class T>
std::vector<T*> AllBuses(std::initializer_list<engine::Ref<T>> firstFour, const std::vector<engine::Ref<T>>& more) {
  std::vector<T*> all;
  for (T* t : firstFour) {
    if (t != nullptr) all.push_back(t);
  }
  for (T* t : more) {
    if (t != nullptr) all.push_back(t);
  }
  return all;
}

/// Makes each body kinematic (frozen where it stands) or lets physics move it again.
void SetKinematic(const std::vector<engine::Rigidbody*>& bodies, bool kinematic);

/// Points the scene's vehicle camera at a walker's camera point with velocity-follow off, at the
/// follow distance and height of the VehicleViewConfig on the point or its nearest parent that
/// has one (closer than a bus's). The driving views (cockpit, from above) step aside meanwhile.
/// Nothing happens without a camera or a point.
void FollowWalker(engine::GameObject* point);
/// Points the vehicle camera at a bus's camera point with velocity-follow on, in the driving
/// view the player chose.
void FollowBus(engine::GameObject* point);
/// Switches the vehicle camera's velocity-follow, keeping its target.
void SetCameraVelocityFollow(bool followVelocity);

/// Shows or hides an object; a null reference is skipped.
void SetActive(engine::GameObject* object, bool active);

}  // namespace game::onfoot
