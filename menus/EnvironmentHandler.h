#pragma once

#include "state/Game.h"

namespace game {

/// The environment choice: an environment button leads on to the garage.
class EnvironmentHandler : public engine::Component {
 public:
  void EnvironmentButtonClicked(int index);
  void BackButtonClicked();

  static void Reflect(engine::ClassBuilder<EnvironmentHandler>& c);
};

}  // namespace game
