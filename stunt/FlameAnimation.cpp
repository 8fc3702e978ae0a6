/*
 * Cycles one image through four sprites with an endless coroutine begun in Start. Without an image
 * the loop keeps waiting and skips the drawing.
 */
#include "stunt/FlameAnimation.h"

using namespace engine;

namespace game {

void FlameAnimation::Start() {
  // Replaces whatever the field held before, so another pace has to be set after this point.
  time = 0.03f;
  StartCoroutine(Animate());
}

void FlameAnimation::Show(const std::string& sprite) {
  if (Flame != nullptr) Flame->sprite = sprite;
}

Routine FlameAnimation::Animate() {
  // Five waits a cycle; `time` is read at each wait so a scene may slow the flame down.
  while (true) {
    co_await WaitForSeconds{time};
    if (Flame != nullptr) Flame->SetEnabled(true);
    Show(flame1);
    co_await WaitForSeconds{time};
    Show(flame2);
    co_await WaitForSeconds{time};
    Show(flame3);
    co_await WaitForSeconds{time};
    Show(flame4);
    co_await WaitForSeconds{time};
    // Stays hidden through the next pass's first wait, so a cycle lasts 5 x 0.03 = 0.15 s.
    if (Flame != nullptr) Flame->SetEnabled(false);
  }
}

void FlameAnimation::Reflect(ClassBuilder<FlameAnimation>& c) {
  c.COACHLINE_FIELD(FlameAnimation, flame1)
      .COACHLINE_FIELD(FlameAnimation, flame2)
      .COACHLINE_FIELD(FlameAnimation, flame3)
      .COACHLINE_FIELD(FlameAnimation, flame4)
      .COACHLINE_FIELD(FlameAnimation, Flame)
      .COACHLINE_FIELD(FlameAnimation, time);
}

COACHLINE_COMPONENT(FlameAnimation);

}  // namespace game
