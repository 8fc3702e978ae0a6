#pragma once

#include "state/Game.h"

namespace game {

/// A dialog that pops in each time it is shown: its `panel` grows from `fromScale` to full
/// size over `duration` seconds with a slight overshoot, in real time, so it plays over a
/// paused or finished game too. Without a `panel` the child "Panel" is taken.
class PopIn : public Component {
 public:
  Ref<Transform> panel;
  float fromScale = 0.8f;
  float duration = 0.22f;  // unscaled seconds

  void OnEnable() override;

  static void Reflect(ClassBuilder<PopIn>& c);
};

}  // namespace game
