/*
 * Looks the object up by name at each call, so no pointer is kept between calls.
 */
#include "state/ClickSound.h"

#include "state/Game.h"

using namespace engine;

namespace game {

void PlayClickSound() {
  GameObject* click = GameObject::Find("buttonclick");
  if (click == nullptr) return;
  if (auto* source = click->GetComponent<AudioSource>()) source->Play();
}

}  // namespace game
