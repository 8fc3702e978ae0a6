#pragma once

#include "state/Game.h"

namespace game {

/// Turns its object about its own up axis at 30 degrees per second of scaled time (the
/// garage's turning stand).
class BusRotation : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 30.0f;

  void Update() override;
};

}  // namespace game
