/*
 * Answers reads of named boolean parameters; a name missing from the map reads as false.
 */
#include "platform/Animator.h"

namespace engine {

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::Reflect(ClassBuilder<Animator>& c) { c.Field("speed", &Animator::speed); }

COACHLINE_COMPONENT(Animator);

}  // namespace engine
