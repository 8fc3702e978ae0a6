#pragma once

#include "state/Game.h"

namespace game {

/// The close button of a dialog that has no operation of its own to close it (the garage's
/// video offer and reward panels): plays the click sound and hides `dialog`.
class DialogCloser : public Component {
 public:
  Ref<GameObject> dialog;

  void Close();

  static void Reflect(ClassBuilder<DialogCloser>& c);
};

}  // namespace game
