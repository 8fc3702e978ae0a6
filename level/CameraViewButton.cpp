/*
 * Passes a press on to the view switcher found in the scene, and does nothing when there is none.
 */
#include "level/CameraViewButton.h"

#include "level/CameraViewScript.h"

using namespace engine;

namespace game {

void CameraViewButton::Next() {
  if (CameraViewScript* views = FindObjectOfType<CameraViewScript>()) views->NextView();
}

void CameraViewButton::Reflect(ClassBuilder<CameraViewButton>& c) {
  c.COACHLINE_OP(CameraViewButton, Next);
}

COACHLINE_COMPONENT(CameraViewButton);

}  // namespace game
