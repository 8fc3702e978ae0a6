/*
 * Start leaves the wait to a coroutine, so it returns at once and frames go on during the delay.
 */
#include "state/SplashController.h"

#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {

void SplashController::Start() {
  Application::SetScreenNeverSleeps();
  StartCoroutine(LoadMainMenu());
}

Routine SplashController::LoadMainMenu() {
  co_await WaitForSeconds{kDelay};
  SceneManager::LoadSceneAsync(scenes::kMainMenu);
}

COACHLINE_COMPONENT(SplashController);

}  // namespace game
