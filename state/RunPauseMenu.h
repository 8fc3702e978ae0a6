#pragma once

#include "state/Game.h"

namespace game {

/// The run's pause menu as the keys reach it: the pause key closes it again when it is shown.
/// The menu itself is the level's `PauseMenuScript`.
class RunPauseMenu : public engine::Component {
 public:
  /// True while the pause dialog is shown.
  virtual bool IsPauseDialogShown() const = 0;
  /// Closes the pause menu and goes on with the run, as its RESUME button.
  virtual void ResumeButtonClicked() = 0;
};

}  // namespace game
