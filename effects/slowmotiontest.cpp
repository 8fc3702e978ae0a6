/*
 * Start puts the scale at 1, the one value that Update answers by slowing down.
 */
#include "effects/slowmotiontest.h"

using namespace engine;

namespace game {

void slowmotiontest::Start() {
  Time::SetTimeScale(1.0f);
}

void slowmotiontest::Update() {
  if (Time::TimeScale() == 1.0f) Time::SetTimeScale(kSlowScale);
}

COACHLINE_COMPONENT(slowmotiontest);

}  // namespace game
