#pragma once

#include "state/Game.h"

namespace game {

/// The objective dialog of a level without a time limit. OK shows the HUD controls and starts
/// the run, hides the time display and leaves the countdown as the scene set it (off).
class ObjectiveFreeMode : public engine::Component {
 public:
  /// The dialog's scene object, shown when the scene loads.
  engine::Ref<engine::GameObject> ObjectiveDialog;

  void ShowObjectiveDialog();
  void HideObjectiveDialog();
  /// The dialog's OK button.
  void OkButtonClicked();

  static void Reflect(engine::ClassBuilder<ObjectiveFreeMode>& c);
};

}  // namespace game
