/*
 * Works out a position from the game time alone, with no stored progress, so movers with equal
 * settings stay in step.
 */
#include "effects/Mover.h"

#include <cmath>

using namespace engine;

namespace game {

float PingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  // One full cycle is twice the length. With length 12 and t 15, m is 15, past the top, so the
  // result is 24 - 15 = 9.
  const float m = std::fmod(std::abs(t), 2.0f * length);
  return m <= length ? m : 2.0f * length - m;
}

float SlideWithGameTime(float speed, float start, float target, float direction) {
  const float p = PingPong(static_cast<float>(Time::GetTime()) * speed, 2.0f * target);
  return direction * p + start * direction;
}

void Mover::Update() {
  Vec3 p = GetTransform().GetPosition();
  p.x = SlideWithGameTime(speed, startingX, targetX, direction);
  GetTransform().SetPosition(p);
}

void Mover::Reflect(ClassBuilder<Mover>& c) {
  c.COACHLINE_FIELD(Mover, speed)
      .COACHLINE_FIELD(Mover, startingX)
      .COACHLINE_FIELD(Mover, targetX)
      .COACHLINE_FIELD(Mover, direction);
}

COACHLINE_COMPONENT(Mover);

}  // namespace game
