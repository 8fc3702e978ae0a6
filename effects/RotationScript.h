#pragma once

#include "state/Game.h"

namespace game {

/// Turns its object about the world axes: `speed` degrees a second times each axis's factor
/// (pickups and coins that turn).
class RotationScript : public engine::Component {
 public:
  float speed = 50.0f;  // degrees per second
  engine::Vec3 RotateFactor{0.0f, 1.0f, 0.0f};

  void Update() override;

  static void Reflect(engine::ClassBuilder<RotationScript>& c);
};

}  // namespace game
