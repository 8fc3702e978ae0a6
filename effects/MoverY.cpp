/*
 * Drives only the height, through the slide function shared with Mover; x and z are read back each
 * frame, so other code may move them.
 */
#include "effects/MoverY.h"

using namespace engine;

namespace game {

void MoverY::Update() {
  Vec3 p = GetTransform().GetPosition();
  p.y = SlideWithGameTime(speed, startingY, targetY, direction);
  GetTransform().SetPosition(p);
}

void MoverY::Reflect(ClassBuilder<MoverY>& c) {
  c.COACHLINE_FIELD(MoverY, speed)
      .COACHLINE_FIELD(MoverY, startingY)
      .COACHLINE_FIELD(MoverY, targetY)
      .COACHLINE_FIELD(MoverY, direction);
}

COACHLINE_COMPONENT(MoverY);

}  // namespace game
