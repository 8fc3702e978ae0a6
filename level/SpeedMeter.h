#pragma once

#include "state/Game.h"

namespace game {

/// The HUD speedometer: a number and a needle showing the driven bus's speed. It reads the
/// speed the bus publishes under "BusSpeed" (m/s, negative backwards) and shows 3 units per m/s,
/// or that in miles when the player chose miles per hour ("SpeedUnits").
class SpeedMeter : public engine::Component {
 public:
  static constexpr float kMilesPerKilometre = 0.621371f;

  /// Displayed speed: 3 × |"BusSpeed"| (in miles: times kMilesPerKilometre).
  float BusSpeed = 0.0f;
  /// Displayed speed at which the needle has turned half of `maxAngle`.
  float maxSpeed = 100.0f;
  /// Needle angle scale, degrees: -0.8 degrees per displayed unit.
  float maxAngle = -160.0f;
  /// Current needle angle, degrees.
  float finalAngle = 0.0f;
  engine::Ref<engine::Text> busSpeedText;
  /// Optional label of the unit ("KM/H" or "MPH").
  engine::Ref<engine::Text> unitText;
  /// Turned about its local z axis.
  engine::Ref<engine::Transform> needle;

  void Update() override;

  static void Reflect(engine::ClassBuilder<SpeedMeter>& c);
};

}  // namespace game
