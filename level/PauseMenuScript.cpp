#include "level/PauseMenuScript.h"

namespace game {

void PauseMenuScript::Start() { isGamePaused = false; }

void PauseMenuScript::Reflect(ClassBuilder<PauseMenuScript>& c) {
  c.StaticField("isGamePaused", &PauseMenuScript::isGamePaused);
}

COACHLINE_COMPONENT(PauseMenuScript);

}  // namespace game
