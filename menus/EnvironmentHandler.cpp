/*
 * Remembers the chosen environment and moves on to the garage, or returns to the main menu.
 */
#include "menus/EnvironmentHandler.h"

#include "menus/GameConstants.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {

void EnvironmentHandler::EnvironmentButtonClicked(int index) {
  // Stored in a static before the load, so it outlives this scene; it is not written to the
  // preferences.
  GameConstants::enviormentNo = index;
  SceneManager::LoadScene(scenes::kBusSelection);
}

void EnvironmentHandler::BackButtonClicked() {
  SceneManager::LoadScene(scenes::kMainMenu);
}

void EnvironmentHandler::Reflect(ClassBuilder<EnvironmentHandler>& c) {
  c.COACHLINE_OP(EnvironmentHandler, EnvironmentButtonClicked).COACHLINE_OP(EnvironmentHandler, BackButtonClicked);
}

COACHLINE_COMPONENT(EnvironmentHandler);

}  // namespace game
