#include "stunt/StuntFinalPosition.h"

namespace game {

void StuntFinalPosition::Start() {
  isOver = false;
}

void StuntFinalPosition::Reflect(ClassBuilder<StuntFinalPosition>&) {}

COACHLINE_COMPONENT(StuntFinalPosition);

}  // namespace game
