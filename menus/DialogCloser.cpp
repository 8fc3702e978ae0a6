#include "menus/DialogCloser.h"

#include "menus/ClickSound.h"

namespace game {

void DialogCloser::Close() {
  PlayClickSound();
  if (dialog != nullptr) dialog->SetActive(false);
}

void DialogCloser::Reflect(ClassBuilder<DialogCloser>& c) {
  c.Field("dialog", &DialogCloser::dialog).Op("Close", &DialogCloser::Close);
}

COACHLINE_COMPONENT(DialogCloser);

}  // namespace game
