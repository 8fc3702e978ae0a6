/*
 * Multiplies each frame's small turn in on the right, which makes the axis the object's own, not
 * its parent's.
 */
#include "effects/BusRotation.h"

using namespace engine;

namespace game {

void BusRotation::Update() {
  Transform& t = GetTransform();
  const float radians = glm::radians(kDegreesPerSecond * Time::DeltaTime());
  t.SetLocalRotation(t.GetLocalRotation() * glm::angleAxis(radians, kUp));
}

COACHLINE_COMPONENT(BusRotation);

}  // namespace game
