/*
 * Plays the click sound, then hides the linked dialog; with none linked, only the sound is played.
 */
#include "menus/DialogCloser.h"

#include "state/ClickSound.h"

using namespace engine;

namespace game {

void DialogCloser::Close() {
  PlayClickSound();
  if (dialog != nullptr) dialog->SetActive(false);
}

void DialogCloser::Reflect(ClassBuilder<DialogCloser>& c) {
  c.COACHLINE_FIELD(DialogCloser, dialog).COACHLINE_OP(DialogCloser, Close);
}

COACHLINE_COMPONENT(DialogCloser);

}  // namespace game
