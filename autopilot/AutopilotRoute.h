#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// The way through a level for the test driver: points in world space in driving order, each
/// with the speed to pass it at. A speed of 0 marks a bus stop: the driver pulls up there and
/// waits until the stop has let the bus go (or, at the final stop, until the level is over).
class AutopilotRoute : public engine::Component {
 public:
  std::vector<engine::Vec3> points;
  /// Speed in m/s at each point; missing entries take `cruiseSpeed`.
  std::vector<float> speeds;
  float cruiseSpeed = 9.0f;

  /// The speed to pass point `index` at.
  float GetSpeed(size_t index) const;
  bool IsStop(size_t index) const { return index < points.size() && GetSpeed(index) <= 0.0f; }

  static void Reflect(engine::ClassBuilder<AutopilotRoute>& c);
};

}  // namespace game
