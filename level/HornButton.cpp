/*
 * Passes presses of the horn button to the scene's BusSounds, if there is one. A release marks the
 * frame so that Sound ignores one click arriving with it; Update clears the mark, and a click
 * without a press still honks.
 */
#include "level/HornButton.h"

#include <utility>

#include "level/BusSounds.h"

using namespace engine;

namespace game {

void HornButton::Sound() {
  if (std::exchange(releasedThisFrame_, false)) return;
  if (BusSounds* sounds = FindObjectOfType<BusSounds>()) sounds->Horn();
}

void HornButton::OnPointerDown(const PointerEvent&) {
  held_ = true;
  if (BusSounds* sounds = FindObjectOfType<BusSounds>()) sounds->HornButtonDown();
}

void HornButton::OnPointerUp(const PointerEvent&) {
  // Also drops the real release that may follow after OnDisable has already ended the press.
  if (!held_) return;
  held_ = false;
  releasedThisFrame_ = true;
  if (BusSounds* sounds = FindObjectOfType<BusSounds>()) sounds->HornButtonUp();
}

void HornButton::Update() {
  releasedThisFrame_ = false;
}

void HornButton::OnDisable() {
  // Hidden while held (the run ended, the driver got out): the horn must not stick.
  if (held_) OnPointerUp(PointerEvent{});
  releasedThisFrame_ = false;
}

void HornButton::Reflect(ClassBuilder<HornButton>& c) {
  c.COACHLINE_OP(HornButton, Sound);
}

COACHLINE_COMPONENT(HornButton);

}  // namespace game
