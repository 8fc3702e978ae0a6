#pragma once

#include "state/Game.h"

namespace engine {
class VehicleController;
}  // namespace engine

namespace game {

/// The play scene's playable space as the bus's controls reach it: the RESET button asks it to
/// bring the bus back to its last safe place. The space itself is the level's `WorldBounds`.
class RunBounds : public engine::Component {
 public:
  /// Starts bringing `bus` back, when it may be now; returns whether it started.
  virtual bool RequestReset(engine::VehicleController& bus) = 0;

  /// The scene's bounds (the last to start); null when the scene has none or they are gone.
  static RunBounds* InScene();

 protected:
  /// Makes these the scene's bounds; called as they start.
  void BecomeInScene();
};

}  // namespace game
