/*
 * Turns each of three presses into the same sequence: click sound, loading panel, then a coroutine
 * that waits and loads the next scene. The two mode presses also save the mode; going back leaves
 * the saved one untouched. Update is inherited from LoadingOverlay and advances the panel during
 * the wait.
 */
#include "menus/ModeSelectionScript.h"

#include "state/ClickSound.h"
#include "state/PrefKeys.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {

void ModeSelectionScript::cityStuntMode() {
  PlayClickSound();
  // Written before the wait, so the choice is stored by the time the next scene loads.
  Preferences::SetInt(keys::kSelectedMode, keys::kCityMode);
  ShowLoading();
  StartCoroutine(WaitForCity());
}

void ModeSelectionScript::StuntMode() {
  PlayClickSound();
  Preferences::SetInt(keys::kSelectedMode, keys::kStuntMode);
  ShowLoading();
  StartCoroutine(WaitForStunt());
}

void ModeSelectionScript::backbuttonclicked() {
  PlayClickSound();
  ShowLoading();
  StartCoroutine(WaitForBack());
}

Routine ModeSelectionScript::WaitForCity() {
  co_await WaitForSeconds{kModeDelay};
  // City mode goes on to the bus selection, whereas stunt mode goes straight to the level
  // selection.
  SceneManager::LoadSceneAsync(scenes::kBusSelection);
}

Routine ModeSelectionScript::WaitForStunt() {
  co_await WaitForSeconds{kModeDelay};
  SceneManager::LoadSceneAsync(scenes::kLevelSelection);
}

Routine ModeSelectionScript::WaitForBack() {
  co_await WaitForSeconds{kBackDelay};
  SceneManager::LoadSceneAsync(scenes::kMainMenu);
}

void ModeSelectionScript::Reflect(ClassBuilder<ModeSelectionScript>& c) {
  c.Base<LoadingOverlay>()
      .COACHLINE_OP(ModeSelectionScript, cityStuntMode)
      .COACHLINE_OP(ModeSelectionScript, StuntMode)
      .COACHLINE_OP(ModeSelectionScript, backbuttonclicked);
}

COACHLINE_COMPONENT(ModeSelectionScript);

}  // namespace game
