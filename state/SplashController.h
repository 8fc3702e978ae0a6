#pragma once

#include "state/Game.h"

namespace game {

/// The splash screen: keeps the screen awake and moves on to the main menu after 3 s.
class SplashController : public engine::Component {
 public:
  /// Seconds of scaled time before the main menu starts loading.
  static constexpr float kDelay = 3.0f;

  void Start() override;

 private:
  engine::Routine LoadMainMenu();
};

}  // namespace game
