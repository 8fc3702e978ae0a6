#pragma once

#include "menus/LoadingOverlay.h"

namespace game {

/// The choice of the city mode or the stunt mode; the choice is saved at the press.
class ModeSelectionScript : public LoadingOverlay {
 public:
  static constexpr float kModeDelay = 0.5f;
  static constexpr float kBackDelay = 3.0f;

  void cityStuntMode();
  void StuntMode();
  void backbuttonclicked();

  static void Reflect(engine::ClassBuilder<ModeSelectionScript>& c);

 private:
  engine::Routine WaitForCity();
  engine::Routine WaitForStunt();
  engine::Routine WaitForBack();
};

}  // namespace game
