#pragma once

#include "state/Game.h"

namespace game {

/// The pause menu of a play scene. It owns the class-wide pause flag that holds the level
/// countdown while the menu's own pause is open.
class PauseMenuScript : public Component {
 public:
  /// True while this menu's pause is open; cleared whenever a pause menu starts.
  static inline bool isGamePaused = false;

  void Start() override;

  static void Reflect(ClassBuilder<PauseMenuScript>& c);
};

}  // namespace game
