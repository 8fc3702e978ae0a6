#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

class AutopilotRoute;

/// The test driver's stunt-course skills, on the route object of a stunt course: on the way to
/// a ramp (`jumpPoints`) it keeps the ramp's speed whatever slower stretch follows the landing,
/// it holds the HUD nitro button with a finger (pointer down and up through the UI) while the
/// bus is well below the speed wanted on the way to one of `nitroPoints`, and it lets go of
/// everything once the finish holds the bus. The pickups lie on the route, so the driver
/// collects them by driving.
class AutopilotStunt : public engine::Component {
 public:
  /// Route point indices: the approach and the lip of each ramp, taken at their own speed.
  std::vector<int> jumpPoints;
  /// Route point indices: the nitro may be used on the way to these points.
  std::vector<int> nitroPoints;
  /// Boost while the bus is this much (m/s) below the wanted speed; stop within `release`.
  float boostBelow = 1.5f;
  float release = 0.3f;

  /// The pedal value to send on the way to route point `target`, given the driver's own choice
  /// `race` for `wanted` m/s at `speed` m/s; presses or releases the nitro on the way.
  /// `route` is the route driven.
  float Race(const AutopilotRoute& route, int target, float speed, float wanted, float race);
  /// Takes the finger off the nitro button.
  void LetGo();

  bool IsBoosting() const { return pressed_; }

  static void Reflect(engine::ClassBuilder<AutopilotStunt>& c);

 private:
  void Press(bool down);
  static bool Holds(const std::vector<int>& points, int target);

  bool pressed_ = false;
};

}  // namespace game
