#pragma once

#include "state/Game.h"

namespace game {

/// Spins a traffic car's four wheels while it is enabled: each about its own x axis at
/// `kDegreesPerSecond` of scaled time. Its car's TrafficStop switches it off while the car stands.
class wheelrotation : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 1000.0f;

  engine::Ref<engine::GameObject> wheelFR;
  engine::Ref<engine::GameObject> wheelFL;
  engine::Ref<engine::GameObject> wheelRR;
  engine::Ref<engine::GameObject> wheelRL;

  void Update() override;

  static void Reflect(engine::ClassBuilder<wheelrotation>& c);
};

}  // namespace game
