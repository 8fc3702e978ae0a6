/*
 * Sets the playback speed once; an object without an animator is left alone.
 */
#include "effects/testanimator.h"

#include "platform/core/Animator.h"

using namespace engine;

namespace game {

void testanimator::Start() {
  if (auto* animator = GetGameObject()->GetComponent<Animator>()) animator->speed = kSpeed;
}

COACHLINE_COMPONENT(testanimator);

}  // namespace game
