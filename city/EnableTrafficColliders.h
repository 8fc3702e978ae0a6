#pragma once

#include <vector>

#include "state/Game.h"

namespace engine {
class BoxCollider;
}  // namespace engine

namespace game {

/// Switches the traffic cars' solid colliders on a second after the level starts, so that cars
/// placed in the scene never knock the bus about while everything settles.
class EnableTrafficColliders : public engine::Component {
 public:
  /// Seconds of scaled time from the start to switching the colliders on.
  static constexpr float kDelay = 1.0f;

  /// The cars' box colliders, off in the scene; null entries are skipped.
  std::vector<engine::Ref<engine::BoxCollider>> trafficCars;

  void Start() override;
  /// Switches every collider of `trafficCars` on.
  void EnableBoxCollidersOfTrafficCars();

  static void Reflect(engine::ClassBuilder<EnableTrafficColliders>& c);
};

}  // namespace game
