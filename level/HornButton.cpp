/*
 * Passes a press of the horn button to a bus's sound component, if the scene has one.
 */
#include "level/HornButton.h"

#include "level/BusSounds.h"

namespace game {

void HornButton::Sound() {
  if (BusSounds* sounds = FindObjectOfType<BusSounds>()) sounds->Horn();
}

void HornButton::Reflect(ClassBuilder<HornButton>& c) {
  c.COACHLINE_OP(HornButton, Sound);
}

COACHLINE_COMPONENT(HornButton);

}  // namespace game
