/*
 * Multiplies each frame's turn in on the left, so the axes stay the world's however the object is
 * already tilted; a zero factor stills its axis.
 */
#include "effects/RotationScript.h"

using namespace engine;

namespace game {

void RotationScript::Update() {
  const Vec3 degrees = speed * RotateFactor * Time::DeltaTime();
  Transform& t = GetTransform();
  t.SetRotation(QuatFromEuler(degrees) * t.GetRotation());
}

void RotationScript::Reflect(ClassBuilder<RotationScript>& c) {
  c.COACHLINE_FIELD(RotationScript, speed).COACHLINE_FIELD(RotationScript, RotateFactor);
}

COACHLINE_COMPONENT(RotationScript);

}  // namespace game
