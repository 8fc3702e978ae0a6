#include "city/ExitCarScript.h"

#include "city/ChallanPositionScript.h"
#include "city/OnFoot.h"
#include "level/GameplayScript.h"
#include "level/Subtitles.h"
#include "platform/physics/Rigidbody.h"

namespace game {

Transform* ExitCarScript::PlayerPosFor(int bus) const {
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
  onfoot::SetActive(player, true);
  onfoot::SetActive(joystick, true);
  onfoot::SetActive(exitCarButton, false);
  onfoot::FollowWalker(playerCom);
  if (GameplayScript::instance != nullptr) GameplayScript::instance->HideGameButtons();
  onfoot::SetKinematic(AllBusBodies(), true);
  if (Transform* place = PlayerPosFor(onfoot::SelectedBus()); place != nullptr && player != nullptr) {
    player->GetTransform().SetPosition(place->GetPosition());
    player->GetTransform().SetRotation(place->GetRotation());
  }
}

void ExitCarScript::CarKinematicFalse() {
  onfoot::SetKinematic(AllBusBodies(), false);
}

void ExitCarScript::OkButtonclicked() {
  if (auto* point = FindObjectOfType<ChallanPositionScript>()) point->DialougeBoxFalse();
  if (GPsound != nullptr) GPsound->SetEnabled(false);
  Invoke("ShowDancingDialog", kDanceOfferDelay);
}

void ExitCarScript::ShowDancingDialog() {
  onfoot::SetActive(DanceDialog, true);
}

void ExitCarScript::DanceDialogYesButtonClicked() {
  InvokeGameCompleteAfterDance();
  onfoot::SetActive(DanceDialog, false);
  Invoke("StartDance", kDanceDelay);
}

void ExitCarScript::DanceDialogNoButtonClicked() {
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
    if (!Dancesound->IsPlaying()) {
      Dancesound->Play();
      Subtitles::Say("[DANCE MUSIC PLAYS]", 4.0f);
    }
  }
  if (PlayerAnimator == nullptr) return;
  // Harry stays in the scene when the figure it belongs to is hidden.
  if (GameObject* harry = PlayerAnimator->FindChild("Harry")) harry->SetParent(nullptr);
  if (FakePoliceMan != nullptr) {
    FakePoliceMan->SetActive(true);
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
  c.Field("playerPos1", &ExitCarScript::playerPos1)
      .Field("playerPos2", &ExitCarScript::playerPos2)
      .Field("playerPos3", &ExitCarScript::playerPos3)
      .Field("playerPos4", &ExitCarScript::playerPos4)
      .Field("player", &ExitCarScript::player)
      .Field("joystick", &ExitCarScript::joystick)
      .Field("carKinematic1", &ExitCarScript::carKinematic1)
      .Field("carKinematic2", &ExitCarScript::carKinematic2)
      .Field("carKinematic3", &ExitCarScript::carKinematic3)
      .Field("carKinematic4", &ExitCarScript::carKinematic4)
      .Field("playerCom", &ExitCarScript::playerCom)
      .Field("exitCarButton", &ExitCarScript::exitCarButton)
      .Field("PlayerAnimator", &ExitCarScript::PlayerAnimator)
      .Field("DancerAnimator", &ExitCarScript::DancerAnimator)
      .Field("FakePoliceMan", &ExitCarScript::FakePoliceMan)
      .Field("MyJoystick", &ExitCarScript::MyJoystick)
      .Field("GPsound", &ExitCarScript::GPsound)
      .Field("Dancesound", &ExitCarScript::Dancesound)
      .Field("DanceDialog", &ExitCarScript::DanceDialog)
      .Field("speedmeter", &ExitCarScript::speedmeter)
      .Field("extraPlayerPos", &ExitCarScript::extraPlayerPos)
      .Field("extraCarKinematic", &ExitCarScript::extraCarKinematic)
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
