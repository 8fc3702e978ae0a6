// The tween package's easing curves.
#include <gtest/gtest.h>

#include "platform/packages/tween/Easing.h"

namespace engine::tween {
namespace {

// Checks the easing curves at their ends, outside the 0 to 1 range and at chosen points between,
// picking each curve by its index as well as by name.
TEST(EasingTest, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = EaseFromIndex(i);
    EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-5f) << "curve " << i;
    EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-5f) << "curve " << i;
    EXPECT_EQ(Evaluate(ease, -1.0f), Evaluate(ease, 0.0f)) << "curve " << i;
    EXPECT_EQ(Evaluate(ease, 2.0f), Evaluate(ease, 1.0f)) << "curve " << i;
  }
}

TEST(EasingTest, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t;
    float low, high;
  };
  // Equal bounds pin a value, as with InQuad at 0.5: 0.5 * 0.5 = 0.25. Wider ones check only the
  // character of a curve, such as InBack dipping below 0 or OutBack passing 1.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f, 0.75f},   {Ease::InOutCubic, 0.5f, 0.5f, 0.5f},
      {Ease::InBack, 0.2f, -0.1f, -0.001f},  // pulls back first
      {Ease::OutBack, 0.8f, 1.001f, 1.1f},   // overshoots
      {Ease::OutBounce, 0.5f, 0.7f, 0.8f},   {Ease::InOutSine, 0.5f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    const float v = Evaluate(c.ease, c.t);
    EXPECT_GE(v, c.low - 1e-5f) << static_cast<int>(c.ease);
    EXPECT_LE(v, c.high + 1e-5f) << static_cast<int>(c.ease);
  }
  EXPECT_EQ(EaseFromIndex(99), Ease::Linear) << "an unknown number falls back to linear";
}

}  // namespace
}  // namespace engine::tween
