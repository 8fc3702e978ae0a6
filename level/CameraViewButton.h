#pragma once

#include "state/Game.h"

namespace game {

/// The HUD's camera button: the next driving view.
class CameraViewButton : public engine::Component {
 public:
  void Next();

  static void Reflect(engine::ClassBuilder<CameraViewButton>& c);
};

}  // namespace game
