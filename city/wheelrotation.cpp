/*
 * Turns the assigned wheels by a step in proportion to the frame time: a frame of 0.02 s adds 20
 * degrees.
 */
#include "city/wheelrotation.h"

using namespace engine;

namespace game {

void wheelrotation::Update() {
  const Quat spin = glm::angleAxis(glm::radians(kDegreesPerSecond * Time::DeltaTime()), kRight);
  for (GameObject* wheel : {wheelFR, wheelFL, wheelRR, wheelRL}) {
    if (wheel == nullptr) continue;
    Transform& t = wheel->GetTransform();
    // The step is multiplied on the right, so it turns about the wheel's own axis, not its
    // parent's.
    t.SetLocalRotation(t.GetLocalRotation() * spin);
  }
}

void wheelrotation::Reflect(ClassBuilder<wheelrotation>& c) {
  c.COACHLINE_FIELD(wheelrotation, wheelFR)
      .COACHLINE_FIELD(wheelrotation, wheelFL)
      .COACHLINE_FIELD(wheelrotation, wheelRR)
      .COACHLINE_FIELD(wheelrotation, wheelRL);
}

COACHLINE_COMPONENT(wheelrotation);

}  // namespace game
