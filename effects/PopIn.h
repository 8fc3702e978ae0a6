#pragma once

#include "state/Game.h"

namespace game {

/// A dialog that pops in each time it is shown: its `panel` grows from `fromScale` to full
/// size over `duration` seconds with a slight overshoot, in real time, so it plays over a
/// paused or finished game too. Without a `panel` the child "Panel" is taken. In a play scene
/// it is one of the run's dialogs: while it is shown the player is in a dialog (`PlayRun`).
class PopIn : public engine::Component {
 public:
  engine::Ref<engine::Transform> panel;
  float fromScale = 0.8f;
  float duration = 0.22f;  // unscaled seconds

  void Start() override;
  void OnEnable() override;

  static void Reflect(engine::ClassBuilder<PopIn>& c);
};

}  // namespace game
