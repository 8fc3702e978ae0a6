#pragma once

#include "state/Game.h"

namespace game {

/// A test piece: holds the game at half speed (whenever the time scale is back at 1, it is set
/// to 0.5 again on the next frame).
class slowmotiontest : public engine::Component {
 public:
  static constexpr float kSlowScale = 0.5f;

  void Start() override;
  void Update() override;
};

}  // namespace game
