/*
 * Applies each frame's turn on the right of the local rotation, so it spins about its own axis.
 */
#include "effects/buttonRotate.h"

using namespace engine;

namespace game {

void buttonRotate::Update() {
  Transform& t = GetTransform();
  const float radians = glm::radians(kDegreesPerSecond * Time::DeltaTime());
  t.SetLocalRotation(t.GetLocalRotation() * glm::angleAxis(radians, kForward));
}

COACHLINE_COMPONENT(buttonRotate);

}  // namespace game
