#pragma once

#include "state/Game.h"

namespace game {

/// The close button of a dialog that has no operation of its own to close it (the garage's
/// video offer and reward panels): plays the click sound and hides `dialog`.
class DialogCloser : public engine::Component {
 public:
  engine::Ref<engine::GameObject> dialog;

  void Close();

  static void Reflect(engine::ClassBuilder<DialogCloser>& c);
};

}  // namespace game
