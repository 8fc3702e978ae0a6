#pragma once

#include "state/Game.h"

namespace game {

/// The nitro boost of the bus in play as the run's HUD and its end reach it: the nitro button
/// presses and releases it, and a decided run lets go of it. The boost itself (its push, fuel
/// and afterburners) is the stunt parts' `VehicleNitro`.
class RunNitro : public engine::Component {
 public:
  /// The nitro button pressed and released.
  virtual void NitroButtonClickedDown1() = 0;
  virtual void NitroButtonClickedUp1() = 0;
};

}  // namespace game
