#include "level/GameCompleteScript.h"

#include <cstdint>
#include <limits>
#include <string>

#include "ads/AdmobScript.h"
#include "ads/AdsController.h"
#include "state/ClickSound.h"
#include "state/LevelList.h"
#include "state/PrefKeys.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {

void GameCompleteScript::NextButtonClicked() {
  PlayClickSound();
  if (AdsController::instance != nullptr) AdsController::instance->ShowIntertestial();
  Time::SetTimeScale(1.0f);
  // A saved level number at the top of the int range goes to the main menu instead of wrapping
  // round to a negative level.
  const int32_t current = Preferences::GetInt(keys::kCurrentLevel, 1);
  const int32_t next = current < std::numeric_limits<int32_t>::max() ? current + 1 : current;
  Preferences::SetInt(keys::kCurrentLevel, next);
  const std::string scene = scenes::LevelScene(next);
  // Past the last level of the levels manifest, Next goes to the main menu.
  if (next > LevelList::Current().lastLevel) {
    SceneManager::LoadScene(scenes::kMainMenu);
  } else {
    // A level this build cannot open sends the player to a working screen with the game's
    // could-not-open dialog (LoadFailedNotice), never to a dead Next button.
    SceneManager::LoadScene(scene);
  }
}

void GameCompleteScript::HomeButtonClicked() {
  PlayClickSound();
  if (AdmobScript::instance != nullptr) AdmobScript::instance->HideBannerView();
  if (AdsController::instance != nullptr) AdsController::instance->ShowVexloAds();
  Time::SetTimeScale(1.0f);
  SceneManager::LoadScene(scenes::kMainMenu);
}

void GameCompleteScript::Reflect(ClassBuilder<GameCompleteScript>& c) {
  c.COACHLINE_OP(GameCompleteScript, NextButtonClicked).COACHLINE_OP(GameCompleteScript, HomeButtonClicked);
}

COACHLINE_COMPONENT(GameCompleteScript);

}  // namespace game
