#include "level/PauseMenuScript.h"

#include <string>
#include <string_view>

#include "ads/AdmobScript.h"
#include "ads/AdsController.h"
#include "level/GameplayScript.h"
#include "menus/ClickSound.h"
#include "state/PrefKeys.h"
#include "state/SceneCatalogue.h"

namespace game {

namespace {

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
  const int controls = Preferences::GetInt(keys::kControls, keys::kLeftRightButtons);
  if (controls == keys::kLeftRightButtons) {
    SetActiveIfAny(steeringTick, false);
    SetActiveIfAny(buttonsTick, true);
  } else if (controls == keys::kSteeringWheel) {
    SetActiveIfAny(steeringTick, true);
    SetActiveIfAny(buttonsTick, false);
  }
}

void PauseMenuScript::PauseButtonClicked() {
  PlayClickSound();
  isGamePaused = true;
  ShowPauseDailog();
}

void PauseMenuScript::ShowPauseDailog() {
  SetActiveIfAny(PauseDialog, true);
  Time::SetTimeScale(0.0f);
}

void PauseMenuScript::HidePauseDialog() {
  SetActiveIfAny(PauseDialog, false);
  Time::SetTimeScale(1.0f);
}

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

void PauseMenuScript::ResumeButtonClicked() {
  PlayClickSound();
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
  Time::SetTimeScale(1.0f);
  SceneManager::LoadScene(SceneManager::GetActiveSceneBuildIndex());
}

void PauseMenuScript::HomeButtonClicked() {
  PlayClickSound();
  Application::SetListenerVolume(1.0f);
  if (AdmobScript::instance != nullptr) AdmobScript::instance->HideBannerView();
  if (AdsController::instance != nullptr) AdsController::instance->ShowVexloAds();
  isGamePaused = false;
  Time::SetTimeScale(1.0f);
  SceneManager::LoadScene(scenes::kMainMenu);
}

void PauseMenuScript::Reflect(ClassBuilder<PauseMenuScript>& c) {
  c.Field("PauseDialog", &PauseMenuScript::PauseDialog)
      .Field("buttonsTick", &PauseMenuScript::buttonsTick)
      .Field("steeringTick", &PauseMenuScript::steeringTick)
      .Field("LeftButton", &PauseMenuScript::LeftButton)
      .Field("RightButton", &PauseMenuScript::RightButton)
      .Field("Steering", &PauseMenuScript::Steering)
      .StaticField("isGamePaused", &PauseMenuScript::isGamePaused)
      .Op("PauseButtonClicked", &PauseMenuScript::PauseButtonClicked)
      .Op("ShowPauseDailog", &PauseMenuScript::ShowPauseDailog)
      .Op("HidePauseDialog", &PauseMenuScript::HidePauseDialog)
      .Op("ButtonsOptionClicked", &PauseMenuScript::ButtonsOptionClicked)
      .Op("SteeringOptionClicked", &PauseMenuScript::SteeringOptionClicked)
      .Op("ResumeButtonClicked", &PauseMenuScript::ResumeButtonClicked)
      .Op("RestartButtonClicked", &PauseMenuScript::RestartButtonClicked)
      .Op("HomeButtonClicked", &PauseMenuScript::HomeButtonClicked);
}

COACHLINE_COMPONENT(PauseMenuScript);

}  // namespace game
