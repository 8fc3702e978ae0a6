/*
 * Leaves a lost run by loading a scene: the active one again, or the main menu. Both handlers put
 * the time scale back to 1 before the load, and skip an ad call when its instance is null.
 */
#include "level/GameFailScript.h"

#include "ads/AdmobScript.h"
#include "ads/AdsController.h"
#include "state/ClickSound.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {

void GameFailScript::RestartButtonClicked() {
  // Back to normal speed first: a stunt fail may have slowed time.
  Time::SetTimeScale(1.0f);
  PlayClickSound();
  if (AdsController::instance != nullptr) AdsController::instance->ShowIntertestial();
  // The level's own GameplayScript::Awake then makes a new PlayRun, so the lost outcome does not
  // carry over.
  SceneManager::LoadScene(SceneManager::GetActiveSceneBuildIndex());
}

void GameFailScript::HomeButtonClicked() {
  PlayClickSound();
  if (AdmobScript::instance != nullptr) AdmobScript::instance->HideBannerView();
  if (AdsController::instance != nullptr) AdsController::instance->ShowVexloAds();
  Time::SetTimeScale(1.0f);
  SceneManager::LoadScene(scenes::kMainMenu);
}

void GameFailScript::Reflect(ClassBuilder<GameFailScript>& c) {
  c.COACHLINE_OP(GameFailScript, RestartButtonClicked).COACHLINE_OP(GameFailScript, HomeButtonClicked);
}

COACHLINE_COMPONENT(GameFailScript);

}  // namespace game
