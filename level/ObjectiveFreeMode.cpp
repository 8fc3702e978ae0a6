/*
 * Opens and closes the objective dialog of an untimed level and starts the run on OK. The handler
 * shows the HUD through GameplayScript first and hides the meter and the time bar after it, so the
 * hiding wins, then sets the start flag and closes the dialog.
 */
#include "level/ObjectiveFreeMode.h"

#include <string>
#include <string_view>

#include "level/GameplayScript.h"
#include "state/ClickSound.h"

using namespace engine;

namespace game {

namespace {
// Finds the object by name among the active ones; a second call for the same name therefore logs
// an error and changes nothing.
void DeactivateNamed(std::string_view name) {
  if (GameObject* object = GameObject::Find(name)) {
    object->SetActive(false);
  } else {
    Log::Error("ObjectiveFreeMode: no active object '" + std::string(name) + "'");
  }
}
}  // namespace

void ObjectiveFreeMode::ShowObjectiveDialog() {
  if (ObjectiveDialog != nullptr) ObjectiveDialog->SetActive(true);
}

void ObjectiveFreeMode::HideObjectiveDialog() {
  if (ObjectiveDialog != nullptr) ObjectiveDialog->SetActive(false);
}

void ObjectiveFreeMode::OkButtonClicked() {
  PlayClickSound();
  if (GameplayScript* controller = FindObjectOfType<GameplayScript>()) controller->ShowGameButtons();
  DeactivateNamed("Meter");
  DeactivateNamed("timebar");
  // The countdown's switch and the nitro button stay as the scene and the level start left them.
  GameplayScript::isGameStarted = true;
  HideObjectiveDialog();
}

void ObjectiveFreeMode::Reflect(ClassBuilder<ObjectiveFreeMode>& c) {
  c.COACHLINE_FIELD(ObjectiveFreeMode, ObjectiveDialog)
      .COACHLINE_OP(ObjectiveFreeMode, ShowObjectiveDialog)
      .COACHLINE_OP(ObjectiveFreeMode, HideObjectiveDialog)
      .COACHLINE_OP(ObjectiveFreeMode, OkButtonClicked);
}

COACHLINE_COMPONENT(ObjectiveFreeMode);

}  // namespace game
