#pragma once

namespace engine::tween {

/// Easing curves. The numbers are what scene files give (`_moveEase` and the like).
enum class Ease {
  Linear = 0,
  InQuad = 1,
  OutQuad = 2,
  InOutQuad = 3,
  InCubic = 4,
  OutCubic = 5,
  InOutCubic = 6,
  InSine = 7,
  OutSine = 8,
  InOutSine = 9,
  InBack = 10,
  OutBack = 11,
  InOutBack = 12,
  InBounce = 13,
  OutBounce = 14,
  InOutBounce = 15,
};
inline constexpr int kEaseCount = 16;

/// The curve's value at `t` in [0, 1] (clamped): 0 at the start, 1 at the end; Back curves
/// overshoot in between.
float Evaluate(Ease ease, float t);

/// The curve numbered `index`; Linear for a number that names none.
Ease EaseFromIndex(int index);

}  // namespace engine::tween
