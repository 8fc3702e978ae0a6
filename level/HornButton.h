#pragma once

#include "state/Game.h"

namespace game {

/// The HUD's horn button: sounds the horn of the bus being driven.
class HornButton : public Component {
 public:
  void Sound();

  static void Reflect(ClassBuilder<HornButton>& c);
};

}  // namespace game
