#pragma once

#include "state/Game.h"

namespace game {

/// A test piece: slows its object's animator to 0.15 when it starts.
class testanimator : public engine::Component {
 public:
  static constexpr float kSpeed = 0.15f;

  void Start() override;
};

}  // namespace game
