#pragma once

#include "state/Game.h"

namespace game {

/// The objective dialog of a timed level. The run waits behind it: OK shows the HUD controls
/// for the saved steering scheme, enables the countdown and starts the run.
class ObjectiveDialogScript : public engine::Component {
 public:
  /// The dialog's scene object, shown when the scene loads.
  engine::Ref<engine::GameObject> ObjectiveDialog;

  void ShowObjectiveDialog();
  void HideObjectiveDialog();
  /// The dialog's OK button.
  void OkButtonClicked();

  static void Reflect(engine::ClassBuilder<ObjectiveDialogScript>& c);
};

}  // namespace game
