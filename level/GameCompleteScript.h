#pragma once

#include "state/Game.h"

namespace game {

/// The won dialog's buttons: on to the next level, or home to the main menu. The reward and
/// the next level's unlock are already saved when the dialog opens.
class GameCompleteScript : public engine::Component {
 public:
  /// Writes the next level number and loads its scene; past the last level, the main menu.
  void NextButtonClicked();
  void HomeButtonClicked();

  static void Reflect(engine::ClassBuilder<GameCompleteScript>& c);
};

}  // namespace game
