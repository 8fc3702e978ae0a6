#include "state/RunBounds.h"

using namespace engine;

namespace game {

namespace {
// A Ref reads null once the bounds are gone with their scene.
Ref<RunBounds> current;
}  // namespace

RunBounds* RunBounds::InScene() {
  return current;
}

void RunBounds::BecomeInScene() {
  current = this;
}

}  // namespace game
