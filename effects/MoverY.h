#pragma once

#include "effects/Mover.h"

namespace game {

/// Slides its object back and forth along world Y, as Mover does along X.
class MoverY : public engine::Component {
 public:
  float speed = 3.0f;
  float startingY = -15.0f;
  float targetY = 6.0f;
  float direction = 1.0f;

  void Update() override;

  static void Reflect(engine::ClassBuilder<MoverY>& c);
};

}  // namespace game
