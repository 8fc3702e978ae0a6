#pragma once

#include "state/Game.h"

namespace game {

/// Spins its object about its own Z axis at 1000 degrees a second (a busy indicator).
class buttonRotate : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 1000.0f;

  void Update() override;
};

}  // namespace game
