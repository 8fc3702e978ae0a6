#pragma once

#include "state/Game.h"

namespace game {

/// On the player's bus: a barrier block (tag "barrier") it runs into is knocked loose: it
/// tips back, is handed to physics and stops counting as a barrier, so each block goes once.
class BreakBarriersScript : public engine::Component {
 public:
  /// The tip of a knocked barrier about its own sideways axis, degrees.
  static constexpr float kTipAngle = 330.0f;
  /// The nudge along the bus's heading, a continuous force in newtons (the hit does the rest).
  static constexpr float kNudge = 0.0001f;

  void OnCollisionEnter(const engine::Collision& collision) override;

  static void Reflect(engine::ClassBuilder<BreakBarriersScript>& c);
};

}  // namespace game
