/*
 * Opens and closes the objective dialog and, on OK, turns the waiting level into a running one.
 * The OK handler brings up the HUD through GameplayScript, then hides what a timed start must not
 * show, sets the countdown's switch and the run's start flag, and closes the dialog last. A
 * missing object is passed over, so the run starts all the same.
 */
#include "level/ObjectiveDialogScript.h"

#include "level/GameplayScript.h"
#include "state/ClickSound.h"

using namespace engine;

namespace game {

void ObjectiveDialogScript::ShowObjectiveDialog() {
  if (ObjectiveDialog != nullptr) ObjectiveDialog->SetActive(true);
}

void ObjectiveDialogScript::HideObjectiveDialog() {
  if (ObjectiveDialog != nullptr) ObjectiveDialog->SetActive(false);
}

void ObjectiveDialogScript::OkButtonClicked() {
  PlayClickSound();
  GameplayScript* controller = FindObjectOfType<GameplayScript>();
  // Comes before the meter and the nitro button are hidden, so that the hiding has the last word.
  if (controller != nullptr) controller->ShowGameButtons();
  if (GameObject* meter = GameObject::Find("Meter")) {
    meter->SetActive(false);
  } else {
    Log::Error("ObjectiveDialogScript: no active object 'Meter'");
  }
  // Timed levels start with the nitro button hidden in both modes; the pick-ups show it.
  if (controller != nullptr && controller->nitrobutton != nullptr) controller->nitrobutton->SetActive(false);
  if (GameplayScript::instance != nullptr) GameplayScript::instance->check = true;
  // The countdown starts on the next frame.
  GameplayScript::isGameStarted = true;
  HideObjectiveDialog();
}

void ObjectiveDialogScript::Reflect(ClassBuilder<ObjectiveDialogScript>& c) {
  c.COACHLINE_FIELD(ObjectiveDialogScript, ObjectiveDialog)
      .COACHLINE_OP(ObjectiveDialogScript, ShowObjectiveDialog)
      .COACHLINE_OP(ObjectiveDialogScript, HideObjectiveDialog)
      .COACHLINE_OP(ObjectiveDialogScript, OkButtonClicked);
}

COACHLINE_COMPONENT(ObjectiveDialogScript);

}  // namespace game
