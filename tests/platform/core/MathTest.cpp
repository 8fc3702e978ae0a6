/*
 * Checks the rotation conversions and the angle and stepping helpers against values worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace engine {
namespace {

TEST(MathTest, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 60}, {10, 200, 350}, {-20, -45, 0}, {0, 0, -160}};
  for (const Vec3& euler : cases) {
    const Quat q = QuatFromEuler(euler);
    const Quat back = QuatFromEuler(EulerFromQuat(q));
    // Compares rotations, not angles, since different Euler triples can mean the same one; abs is
    // there because q and -q are equal rotations.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << euler.x << " " << euler.y << " " << euler.z;
  }
  // Heading: +90 about y turns forward (+z) to the right (+x).
  const Vec3 turned = QuatFromEuler({0, 90, 0}) * kForward;
  EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
  EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
  // Angles come back from 0 up to 360, so -30 reads as 330.
  EXPECT_NEAR(EulerFromQuat(QuatFromEuler({0, -30, 0})).y, 330.0f, 1e-3f);
}

TEST(MathTest, AnglesInterpolateAlongTheShorterArc) {
  struct Case {
    float from, to, t, expected;
  };
  // The result isn't wrapped: 350 to 10 is +20, so halfway gives 360. A t of 2 is clamped to 1.
  const Case cases[] = {
      {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 180, 0.5f, 90}, {0, 90, 2.0f, 90}, {45, 45, 0.3f, 45}};
  for (const Case& c : cases) EXPECT_NEAR(LerpAngle(c.from, c.to, c.t), c.expected, 1e-4f) << c.from << "->" << c.to;
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20.0f);
  // Stops at the target instead of overshooting.
  EXPECT_FLOAT_EQ(MoveTowards(0.5f, 0.0f, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(AngleBetween({0, 1}, {-1, 0}), 90.0f);
  EXPECT_FLOAT_EQ(AngleBetween({0, 1}, {0, -3}), 180.0f);
}

}  // namespace
}  // namespace engine
