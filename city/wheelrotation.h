#pragma once

#include "state/Game.h"

namespace game {

/// Spins a traffic car's four wheels while it is enabled: each about its own x axis at
/// `kDegreesPerSecond` of scaled time. Its car's TrafficStop switches it off while the car stands.
class wheelrotation : public Component {
 public:
  static constexpr float kDegreesPerSecond = 1000.0f;

  Ref<GameObject> wheelFR;
  Ref<GameObject> wheelFL;
  Ref<GameObject> wheelRR;
  Ref<GameObject> wheelRL;

  void Update() override;

  static void Reflect(ClassBuilder<wheelrotation>& c);
};

}  // namespace game
