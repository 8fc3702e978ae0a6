#pragma once

#include "state/Game.h"

namespace game {

/// Ping-pong of `t` over `length`: rises from 0 to `length`, falls back to 0, and so on; 0 when
/// the length is not positive.
float PingPong(float t, float length);

/// `direction` x (ping-pong of game time x `speed` over 2 x `target`) + `start` x `direction`.
float SlideWithGameTime(float speed, float start, float target, float direction);

/// Slides its object back and forth along world X with the game time: from `startingX` to
/// `startingX` + 2 x `targetX` and back (both times `direction`), at `speed` units a second.
class Mover : public engine::Component {
 public:
  float speed = 3.0f;
  float startingX = -15.0f;
  float targetX = 6.0f;
  float direction = 1.0f;

  void Update() override;

  static void Reflect(engine::ClassBuilder<Mover>& c);
};

}  // namespace game
