/*
 * Runs the on-foot part of a level from the exit button to the win. ExitCarClicked swaps driving
 * for walking; the fine dialog's OK starts a chain of named, delayed calls: the dance offer, then
 * after the answer the dance and the level's end. The chain keeps no state of its own, so its
 * order rests on the delays and on the offer being hidden once answered.
 */
#include "city/ExitCarScript.h"

#include "city/ChallanPositionScript.h"
#include "city/OnFoot.h"
#include "level/GameplayScript.h"
#include "level/Subtitles.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace game {

Transform* ExitCarScript::PlayerPosFor(int bus) const {
  // Bus numbers count from 1: bus 3 takes playerPos3, bus 6 the second entry of extraPlayerPos.
  return onfoot::ForBus<Transform>(bus, {playerPos1, playerPos2, playerPos3, playerPos4}, extraPlayerPos);
}

std::vector<Rigidbody*> ExitCarScript::AllBusBodies() const {
  return onfoot::AllBuses<Rigidbody>({carKinematic1, carKinematic2, carKinematic3, carKinematic4}, extraCarKinematic);
}

void ExitCarScript::ExitCarClicked() {
  // Already on foot (a second button offered on the way, such as a traffic car's stop button):
  // the walker stays where he is rather than being put back beside the bus.
  if (player != nullptr && player->IsActiveInHierarchy()) return;
  onfoot::SetActive(speedmeter, false);
  Log::Info("Exit Car button Clicked");
  if (PlayRun* run = PlayRun::Current()) run->SetOnFoot(true);
  onfoot::SetActive(player, true);
  onfoot::SetActive(joystick, true);
  onfoot::SetActive(exitCarButton, false);
  onfoot::FollowWalker(playerCom);
  if (GameplayScript::instance != nullptr) GameplayScript::instance->HideGameButtons();
  // All buses are frozen, not just the selected one, so CarKinematicFalse can release them without
  // knowing which was driven.
  onfoot::SetKinematic(AllBusBodies(), true);
  // The walker is already active and is now moved beside the bus in play. Without a place for that
  // bus he stays where he last stood, but the buses are still frozen.
  if (Transform* place = PlayerPosFor(onfoot::SelectedBus()); place != nullptr && player != nullptr) {
    player->GetTransform().SetPosition(place->GetPosition());
    player->GetTransform().SetRotation(place->GetRotation());
  }
}

void ExitCarScript::CarKinematicFalse() {
  onfoot::SetKinematic(AllBusBodies(), false);
}

void ExitCarScript::OkButtonclicked() {
  // The fine point clears its own dialog and guide; without one in the scene the dance offer still
  // follows a second later.
  if (auto* point = FindObjectOfType<ChallanPositionScript>()) point->DialougeBoxFalse();
  if (GPsound != nullptr) GPsound->SetEnabled(false);
  Invoke("ShowDancingDialog", kDanceOfferDelay);
}

void ExitCarScript::ShowDancingDialog() {
  onfoot::SetActive(DanceDialog, true);
}

void ExitCarScript::DanceDialogYesButtonClicked() {
  // Both timers start at this click: the dance begins after 1 s and the level ends after 18 s,
  // which leaves about 17 s of dancing.
  InvokeGameCompleteAfterDance();
  onfoot::SetActive(DanceDialog, false);
  Invoke("StartDance", kDanceDelay);
}

void ExitCarScript::DanceDialogNoButtonClicked() {
  // No dance is scheduled on this path, so the walker's figure is not swapped and the level ends 2
  // s after the click.
  InvokeGameCompleteWithoutDance();
  onfoot::SetActive(DanceDialog, false);
}

void ExitCarScript::InvokeGameCompleteAfterDance() {
  Invoke("Gamecomplete", kCompleteAfterDance);
}

void ExitCarScript::InvokeGameCompleteWithoutDance() {
  Invoke("Gamecomplete", kCompleteWithoutDance);
}

void ExitCarScript::StartDance() {
  if (Dancesound != nullptr) {
    Dancesound->SetEnabled(true);
    // Enabling the source may already have started it; Play is called only if it has not, so the
    // music is not started twice.
    if (!Dancesound->IsPlaying()) {
      Dancesound->Play();
      Subtitles::Say("[DANCE MUSIC PLAYS]", 4.0f);
    }
  }
  // Without a figure the music still plays, but nobody is swapped.
  if (PlayerAnimator == nullptr) return;
  // Harry stays in the scene when the figure it belongs to is hidden.
  if (GameObject* harry = PlayerAnimator->FindChild("Harry")) harry->SetParent(nullptr);
  if (FakePoliceMan != nullptr) {
    FakePoliceMan->SetActive(true);
    // Only the position is taken over; the figure that appears keeps its own rotation.
    FakePoliceMan->GetTransform().SetPosition(PlayerAnimator->GetTransform().GetPosition());
  }
  PlayerAnimator->SetActive(false);
}

void ExitCarScript::Gamecomplete() {
  // A run that has already ended (lost on time while dancing) is not turned into a win.
  if (GameplayScript::instance != nullptr && !GameplayScript::isGameComplete) {
    GameplayScript::instance->ShowGameComplete();
  }
}

void ExitCarScript::Reflect(ClassBuilder<ExitCarScript>& c) {
  // The strings passed to Invoke above are names registered here, so a method renamed in one place
  // must be renamed in the other.
  c.COACHLINE_FIELD(ExitCarScript, playerPos1)
      .COACHLINE_FIELD(ExitCarScript, playerPos2)
      .COACHLINE_FIELD(ExitCarScript, playerPos3)
      .COACHLINE_FIELD(ExitCarScript, playerPos4)
      .COACHLINE_FIELD(ExitCarScript, player)
      .COACHLINE_FIELD(ExitCarScript, joystick)
      .COACHLINE_FIELD(ExitCarScript, carKinematic1)
      .COACHLINE_FIELD(ExitCarScript, carKinematic2)
      .COACHLINE_FIELD(ExitCarScript, carKinematic3)
      .COACHLINE_FIELD(ExitCarScript, carKinematic4)
      .COACHLINE_FIELD(ExitCarScript, playerCom)
      .COACHLINE_FIELD(ExitCarScript, exitCarButton)
      .COACHLINE_FIELD(ExitCarScript, PlayerAnimator)
      .COACHLINE_FIELD(ExitCarScript, DancerAnimator)
      .COACHLINE_FIELD(ExitCarScript, FakePoliceMan)
      .COACHLINE_FIELD(ExitCarScript, MyJoystick)
      .COACHLINE_FIELD(ExitCarScript, GPsound)
      .COACHLINE_FIELD(ExitCarScript, Dancesound)
      .COACHLINE_FIELD(ExitCarScript, DanceDialog)
      .COACHLINE_FIELD(ExitCarScript, speedmeter)
      .COACHLINE_FIELD(ExitCarScript, extraPlayerPos)
      .COACHLINE_FIELD(ExitCarScript, extraCarKinematic)
      .Op("ExitCarClicked", &ExitCarScript::ExitCarClicked)
      .Op("CarKinematicFalse", &ExitCarScript::CarKinematicFalse)
      .Op("OkButtonclicked", &ExitCarScript::OkButtonclicked)
      .Op("ShowDancingDialog", &ExitCarScript::ShowDancingDialog)
      .Op("DanceDialogYesButtonClicked", &ExitCarScript::DanceDialogYesButtonClicked)
      .Op("DanceDialogNoButtonClicked", &ExitCarScript::DanceDialogNoButtonClicked)
      .Op("InvokeGameCompleteAfterDance", &ExitCarScript::InvokeGameCompleteAfterDance)
      .Op("InvokeGameCompleteWithoutDance", &ExitCarScript::InvokeGameCompleteWithoutDance)
      .Op("StartDance", &ExitCarScript::StartDance)
      .Op("Gamecomplete", &ExitCarScript::Gamecomplete);
}

COACHLINE_COMPONENT(ExitCarScript);

}  // namespace game
