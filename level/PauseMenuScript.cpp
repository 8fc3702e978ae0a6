/*
 * Runs the pause menu: opening it freezes time, and each way out must set time going again.
 * PauseButtonClicked raises the pause flag and ShowPauseDailog does the freezing; Resume undoes
 * both through HidePauseDialog, while Restart and Home reset the flag and the time scale
 * themselves before they load a scene. The steering options change the HUD at once and save the
 * choice, which Start reads back to set the check marks.
 */
#include "level/PauseMenuScript.h"

#include <string>
#include <string_view>

#include "ads/AdmobScript.h"
#include "ads/AdsController.h"
#include "level/GameplayScript.h"
#include "menus/SettingsScript.h"
#include "state/ClickSound.h"
#include "state/PrefKeys.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {

namespace {

// Lets a scene leave out any of the menu's objects without each caller having to test for it.
void SetActiveIfAny(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

void DeactivateNamed(std::string_view name) {
  if (GameObject* object = GameObject::Find(name)) {
    object->SetActive(false);
  } else {
    Log::Error("PauseMenuScript: no active object '" + std::string(name) + "'");
  }
}

}  // namespace

void PauseMenuScript::Start() {
  isGamePaused = false;
  // With nothing saved the left and right buttons count as chosen. Any value other than the two
  // known ones leaves the check marks as the scene has them, and the steering controls themselves
  // are not touched here.
  const int controls = Preferences::GetInt(keys::kControls, keys::kLeftRightButtons);
  if (controls == keys::kLeftRightButtons) {
    SetActiveIfAny(steeringTick, false);
    SetActiveIfAny(buttonsTick, true);
  } else if (controls == keys::kSteeringWheel) {
    SetActiveIfAny(steeringTick, true);
    SetActiveIfAny(buttonsTick, false);
  }
}

void PauseMenuScript::SettingsButtonClicked() {
  PlayClickSound();
  // An open settings panel is recognised by its script, so a second tap sounds the click but lays
  // no second panel on top.
  if (FindObjectOfType<SettingsScript>() != nullptr) return;
  if (Scene* scene = Engine::Get().GetActiveScene()) Engine::Get().Instantiate(scenes::kSettingsPanelPrefab, *scene);
}

void PauseMenuScript::PauseButtonClicked() {
  PlayClickSound();
  // The flag is set here and not in ShowPauseDailog, so calling that one directly freezes the
  // level without raising the flag.
  isGamePaused = true;
  ShowPauseDailog();
}

void PauseMenuScript::ShowPauseDailog() {
  SetActiveIfAny(PauseDialog, true);
  if (PlayRun* run = PlayRun::Current()) run->SetPaused(true);
  Time::SetTimeScale(0.0f);
}

void PauseMenuScript::HidePauseDialog() {
  SetActiveIfAny(PauseDialog, false);
  if (PlayRun* run = PlayRun::Current()) run->SetPaused(false);
  // Goes back to normal speed, not to whatever scale was in force before the pause. The flag is
  // left alone; ResumeButtonClicked clears it.
  Time::SetTimeScale(1.0f);
}

// The check marks, the HUD controls and the saved value change together here and in
// SteeringOptionClicked; a new control for either scheme has to be switched in both.
void PauseMenuScript::ButtonsOptionClicked() {
  PlayClickSound();
  SetActiveIfAny(steeringTick, false);
  SetActiveIfAny(buttonsTick, true);
  SetActiveIfAny(Steering, false);
  SetActiveIfAny(LeftButton, true);
  SetActiveIfAny(RightButton, true);
  Preferences::SetInt(keys::kControls, keys::kLeftRightButtons);
}

void PauseMenuScript::SteeringOptionClicked() {
  PlayClickSound();
  SetActiveIfAny(steeringTick, true);
  SetActiveIfAny(buttonsTick, false);
  SetActiveIfAny(Steering, true);
  SetActiveIfAny(LeftButton, false);
  SetActiveIfAny(RightButton, false);
  Preferences::SetInt(keys::kControls, keys::kSteeringWheel);
}

// Asks for the state in the hierarchy, so a dialog that is switched on under an inactive parent
// counts as not shown.
bool PauseMenuScript::IsPauseDialogShown() const {
  return PauseDialog != nullptr && PauseDialog->IsActiveInHierarchy();
}

void PauseMenuScript::ResumeButtonClicked() {
  PlayClickSound();
  // Must come before the meter and the time bar are hidden, or it could bring them back.
  if (GameplayScript* controller = FindObjectOfType<GameplayScript>()) controller->ShowGameButtons();
  DeactivateNamed("Meter");
  Application::SetListenerVolume(1.0f);
  isGamePaused = false;
  HidePauseDialog();
  // The city mode plays without a time limit: its time display stays hidden.
  if (Preferences::GetInt(keys::kSelectedMode, 0) == keys::kCityMode) DeactivateNamed("timebar");
}

void PauseMenuScript::RestartButtonClicked() {
  PlayClickSound();
  Application::SetListenerVolume(1.0f);
  if (AdsController::instance != nullptr) AdsController::instance->ShowIntertestial();
  isGamePaused = false;
  // Restart does not pass through HidePauseDialog, and Start does not touch the time scale, so
  // without this line the reloaded level could stand still.
  Time::SetTimeScale(1.0f);
  SceneManager::LoadScene(SceneManager::GetActiveSceneBuildIndex());
}

void PauseMenuScript::HomeButtonClicked() {
  PlayClickSound();
  Application::SetListenerVolume(1.0f);
  if (AdmobScript::instance != nullptr) AdmobScript::instance->HideBannerView();
  if (AdsController::instance != nullptr) AdsController::instance->ShowVexloAds();
  isGamePaused = false;
  // As in RestartButtonClicked, the freeze has to be lifted here before the main menu loads.
  Time::SetTimeScale(1.0f);
  SceneManager::LoadScene(scenes::kMainMenu);
}

void PauseMenuScript::Reflect(ClassBuilder<PauseMenuScript>& c) {
  c.COACHLINE_FIELD(PauseMenuScript, PauseDialog)
      .COACHLINE_FIELD(PauseMenuScript, buttonsTick)
      .COACHLINE_FIELD(PauseMenuScript, steeringTick)
      .COACHLINE_FIELD(PauseMenuScript, LeftButton)
      .COACHLINE_FIELD(PauseMenuScript, RightButton)
      .COACHLINE_FIELD(PauseMenuScript, Steering)
      .COACHLINE_STATIC_FIELD(PauseMenuScript, isGamePaused)
      .COACHLINE_OP(PauseMenuScript, PauseButtonClicked)
      .COACHLINE_OP(PauseMenuScript, ShowPauseDailog)
      .COACHLINE_OP(PauseMenuScript, HidePauseDialog)
      .COACHLINE_OP(PauseMenuScript, ButtonsOptionClicked)
      .COACHLINE_OP(PauseMenuScript, SteeringOptionClicked)
      .COACHLINE_OP(PauseMenuScript, ResumeButtonClicked)
      .COACHLINE_OP(PauseMenuScript, RestartButtonClicked)
      .COACHLINE_OP(PauseMenuScript, HomeButtonClicked)
      .COACHLINE_OP(PauseMenuScript, SettingsButtonClicked);
}

COACHLINE_COMPONENT(PauseMenuScript);

}  // namespace game
