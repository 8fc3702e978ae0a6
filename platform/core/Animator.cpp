/*
 * Looks up named flags without inserting missing ones, and registers only the speed for
 * reflection.
 */
#include "platform/core/Animator.h"

namespace engine {

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::Reflect(ClassBuilder<Animator>& c) {
  c.COACHLINE_FIELD(Animator, speed);
}

COACHLINE_COMPONENT(Animator);

}  // namespace engine
