#pragma once

#include "state/Game.h"

namespace game {

/// On the player's bus: touching a zone tagged "stuntfail" loses the run, once. The countdown
/// stops, the fail image shows, the camera lets the bus fall away, the game slows to half speed
/// and, a second of game time later, the level controller opens the loss screen.
class StuntFailScript : public engine::Component {
 public:
  /// Time scale while a fail plays out.
  static constexpr float kFailTimeScale = 0.5f;

  /// Shown while the fail plays; may be null.
  engine::Ref<engine::Image> failedimage;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  /// Hands the loss to the level controller and hides the fail image (delayed call).
  void Gameovershow();

  static void Reflect(engine::ClassBuilder<StuntFailScript>& c);

 private:
  bool isgamefail = false;
};

}  // namespace game
