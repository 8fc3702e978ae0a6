/*
 * A simpler level choice that saves the level and goes on to the environment choice, or returns to
 * the main menu.
 */
#include "menus/LevelSelectionScriptScroll.h"

#include "state/ClickSound.h"
#include "state/PrefKeys.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {

void LevelSelectionScriptScroll::Start() {
  Time::SetTimeScale(1.0f);
}

void LevelSelectionScriptScroll::LevelButtonClicked(int level) {
  PlayClickSound();
  // Index 0 is saved as level 1.
  Preferences::SetInt(keys::kCurrentLevel, SaturatingAdd(level, 1));
  // The loading picture is switched on before the next scene is asked for; a scene without it just
  // loads.
  if (GameObject* loading = GameObject::Find("Loading")) {
    if (auto* image = loading->GetComponent<Image>()) image->SetEnabled(true);
  }
  SceneManager::LoadScene(scenes::kEnvironmentSelection);
}

void LevelSelectionScriptScroll::BackButtonClicked() {
  PlayClickSound();
  SceneManager::LoadScene(scenes::kMainMenu);
}

void LevelSelectionScriptScroll::Reflect(ClassBuilder<LevelSelectionScriptScroll>& c) {
  c.COACHLINE_OP(LevelSelectionScriptScroll, LevelButtonClicked)
      .COACHLINE_OP(LevelSelectionScriptScroll, BackButtonClicked);
}

COACHLINE_COMPONENT(LevelSelectionScriptScroll);

}  // namespace game
