#include "menus/LevelSelectionScript.h"

#include <string>

#include "ads/AdsController.h"
#include "menus/ClickSound.h"
#include "state/PrefKeys.h"
#include "state/SceneCatalogue.h"

namespace game {

void LevelSelectionScript::Start() {
  Time::SetTimeScale(1.0f);
  locks.assign(kLevelCount, nullptr);
  const int open = Preferences::GetInt(keys::kTotalLevels, 1);
  selectedLevel = open - 1;
  // The highest open level is the current one whenever this screen is shown.
  Preferences::SetInt(keys::kCurrentLevel, open);

  if (GameObject* markers = GameObject::Find("Locks")) {
    for (int i = 0; i < kLevelCount; ++i) locks[static_cast<size_t>(i)] = markers->GetChild(i);
  }
  for (GameObject* lock : locks) {
    if (lock != nullptr) lock->SetActive(true);
  }
  for (int i = 0; i < open && i < kLevelCount; ++i) {
    if (GameObject* lock = locks[static_cast<size_t>(i)]) lock->SetActive(false);
  }
}

void LevelSelectionScript::LevelButtonClicked(int level) {
  PlayClickSound();
  showAd();
  Preferences::SetInt(keys::kCurrentLevel, SaturatingAdd(level, 1));
  ShowLoading();
  StartCoroutine(WaitforBusSelection());
  Log::Info("Currentr Level is " + std::to_string(Preferences::GetInt(keys::kCurrentLevel, 0)));
}

void LevelSelectionScript::BackButtonClicked() {
  PlayClickSound();
  ShowLoading();
  StartCoroutine(WaitforBack());
}

void LevelSelectionScript::SelectButtonClicked() {
  PlayClickSound();
}

void LevelSelectionScript::showAd() {
  if (AdsController::instance != nullptr) AdsController::instance->ShowIntertestial();
}

void LevelSelectionScript::LoadBusSelection() {
  StartCoroutine(WaitforBusSelection());
}

Routine LevelSelectionScript::WaitforBusSelection() {
  co_await WaitForSeconds{kLevelDelay};
  SceneManager::LoadSceneAsync(scenes::kBusSelection);
}

Routine LevelSelectionScript::WaitforBack() {
  co_await WaitForSeconds{kBackDelay};
  SceneManager::LoadSceneAsync(scenes::kModeSelection);
}

void LevelSelectionScript::Reflect(ClassBuilder<LevelSelectionScript>& c) {
  c.Base<LoadingOverlay>()
      .COACHLINE_FIELD(LevelSelectionScript, locks)
      .COACHLINE_FIELD(LevelSelectionScript, selectedLevel)
      .COACHLINE_OP(LevelSelectionScript, LevelButtonClicked)
      .COACHLINE_OP(LevelSelectionScript, BackButtonClicked)
      .COACHLINE_OP(LevelSelectionScript, SelectButtonClicked)
      .COACHLINE_OP(LevelSelectionScript, showAd)
      .COACHLINE_OP(LevelSelectionScript, LoadBusSelection);
}

COACHLINE_COMPONENT(LevelSelectionScript);

}  // namespace game
