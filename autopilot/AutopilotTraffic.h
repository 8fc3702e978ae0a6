#pragma once

#include "state/Game.h"

namespace game {

/// What the test driver sees of the traffic: the traffic cars in the way in front of the bus.
class AutopilotTraffic {
 public:
  /// Length of the way in front of the bus that is looked at, metres.
  static constexpr float kLookAhead = 30.0f;
  /// Gap, metres, left between the bus's nose and a traffic car it pulls up behind.
  static constexpr float kGap = 3.5f;

  /// The highest speed, m/s, at which the bus can still pull up `kGap` behind the nearest
  /// traffic car in its way, braking at `deceleration` m/s² and counting what that car is
  /// doing itself; a large number when the way is clear.
  static float SpeedLimit(const engine::GameObject& bus, float deceleration);
};

}  // namespace game
