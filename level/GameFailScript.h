#pragma once

#include "state/Game.h"

namespace game {

/// The lost dialog's buttons: the same level again from its start, or home to the main menu.
class GameFailScript : public engine::Component {
 public:
  void RestartButtonClicked();
  void HomeButtonClicked();

  static void Reflect(engine::ClassBuilder<GameFailScript>& c);
};

}  // namespace game
