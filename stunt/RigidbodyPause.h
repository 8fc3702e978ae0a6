#pragma once

#include "state/Game.h"

namespace game {

/// On the player's bus: the jump effect. Driving into a ramp's stunt zone (tag "stunt", each
/// zone once) hides the reset button and, 0.4 s later, slows the game to a fifth for 1.5 s of
/// game time while the vehicle camera pulls back towards `enddistance` and glides in again.
/// Every frame the camera is kept at least `startingdistance` away.
class RigidbodyPause : public engine::Component {
 public:
  /// Time scale of the jump's slow motion.
  static constexpr float kSlowMotion = 0.2f;
  /// Camera follow distance change while it widens or narrows, world units per game second.
  static constexpr float kDistanceRate = 10.0f;
  /// Spin of `car1com` while the effect runs, degrees per game second.
  static constexpr float kSpinRate = 200.0f;

  /// Spun about the vertical axis once a stunt has begun; may be null.
  engine::Ref<engine::GameObject> car1com;
  /// The least follow distance of the vehicle camera, world units.
  float startingdistance = 0.0f;
  /// The follow distance the camera widens to during the jump, world units.
  float enddistance = 0.0f;

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  /// The steps of the effect, as delayed calls.
  void comMoveStunt();
  void timescalehalf();
  void DistanceHandler();
  void stuntbreak();

  static void Reflect(engine::ClassBuilder<RigidbodyPause>& c);

 private:
  bool istimescale = false;
  bool iscommove = false;
  bool isdistance = false;
  bool isdistancefar = false;
};

}  // namespace game
