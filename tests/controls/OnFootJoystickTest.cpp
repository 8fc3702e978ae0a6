// The on-screen joystick and the walking driver it moves, in the real fine-scene level: the two
// stick values published every frame one frame behind the finger, the walker that stands still,
// walks, runs and stops with them, walks along the ground in the camera's facing, keeps upright
// and cannot walk through a wall.
#include <cmath>
#include <vector>

#include "city/OnFootLevel.h"
#include "platform/input/Input.h"
#include "platform/packages/character/CharacterLimbs.h"

using namespace engine;

namespace game {
namespace {

class OnFootJoystickTest : public OnFootLevel {
 protected:
  void SetUp() override {
    OnFootLevel::SetUp();
    Begin("Level3");
    StopAtThePoliceCheck();
    ASSERT_TRUE(IsActive("OnFootHUD/Joystick"));
    ASSERT_TRUE(IsActive("Player"));
    Frames(30);  // the walker settles on the ground
  }
  float GroundSpeed() {
    const Vec3 v = Walker()->GetComponent<engine::Rigidbody>()->GetVelocity();
    return std::hypot(v.x, v.z);
  }
};

TEST_F(OnFootJoystickTest, AnUntouchedStickPublishesZeroEveryFrameAndTheWalkerStandsStill) {
  const Vec3 start = WalkerPosition();
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    ASSERT_EQ(Published(), Vec2(0.0f)) << "frame " << i;
  }
  EXPECT_LT(glm::length(WalkerPosition() - start), 0.01f);
  EXPECT_EQ(Field("Player/PlayerAnimator/Harry", "CharacterLimbs", "state"), "idle");
}

TEST_F(OnFootJoystickTest, TheValuesFollowTheFingerOneFrameLateAndTheWalkerStopsWhenItLifts) {
  Push({0.0f, 0.5f});
  // The frame after the finger moved still publishes the old values; the next one the new.
  Frames(1);
  EXPECT_EQ(Published(), Vec2(0.0f));
  Frames(1);
  EXPECT_NEAR(Published().x, 0.0f, 1e-4f);
  EXPECT_NEAR(Published().y, 0.5f, 1e-3f);
  Frames(60);
  EXPECT_NEAR(GroundSpeed(), 1.5f * 0.5f / 0.95f, 0.1f) << "a half push walks at half pace";
  EXPECT_EQ(Field("Player/PlayerAnimator/Harry", "CharacterLimbs", "state"), "walk");

  Lift();
  Frames(1);
  EXPECT_NEAR(Published().y, 0.5f, 1e-3f) << "lifted: one frame still shows the push";
  Frames(1);
  EXPECT_EQ(Published(), Vec2(0.0f));
  Frames(2);  // the next physics step reads the zeros
  EXPECT_LT(GroundSpeed(), 0.05f);
  const Vec3 stopped = WalkerPosition();
  Frames(60);
  EXPECT_LT(glm::length(WalkerPosition() - stopped), 0.02f) << "no sliding after the stop";
}

TEST_F(OnFootJoystickTest, TheStickAtItsEdgePublishesLengthOneAndRuns) {
  Push({3.0f, 4.0f});  // far beyond the rim: clamped to the edge, same direction
  Frames(2);
  EXPECT_NEAR(glm::length(Published()), 1.0f, 1e-3f);
  EXPECT_NEAR(Published().x / Published().y, 0.75f, 1e-3f);
  Frames(60);
  EXPECT_GT(GroundSpeed(), 3.0f);
  EXPECT_EQ(Field("Player/PlayerAnimator/Harry", "CharacterLimbs", "state"), "run");
  // The figure's legs swing while it runs: a walking person, not a sliding block.
  std::vector<float> swings;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    swings.push_back(Field("Player/PlayerAnimator/Harry", "CharacterLimbs", "legAngle").get<float>());
  }
  const auto [low, high] = std::minmax_element(swings.begin(), swings.end());
  EXPECT_GT(*high - *low, 40.0f);
}

TEST_F(OnFootJoystickTest, StickUpWalksAlongTheGroundInTheCameraFacing) {
  const Vec3 look = CameraTransform().GetForward();
  ASSERT_LT(look.y, -0.1f) << "the walker's camera looks down at him";
  const Vec2 facing = glm::normalize(Vec2{look.x, look.z});
  const Vec3 start = WalkerPosition();
  Push({0.0f, 0.8f});
  Frames(90);
  const Vec3 moved = WalkerPosition() - start;
  const Vec2 flat{moved.x, moved.z};
  ASSERT_GT(glm::length(flat), 1.5f);
  EXPECT_GT(glm::dot(glm::normalize(flat), facing), 0.99f) << "walks away from the camera";
  EXPECT_LT(std::abs(moved.y), 0.05f) << "along the ground, not into it";
  const Vec3 euler = Walker()->GetTransform().GetEulerAngles();
  EXPECT_LT(std::min(std::abs(euler.x), std::abs(euler.x - 360.0f)), 2.0f) << "upright";
  EXPECT_LT(std::min(std::abs(euler.z), std::abs(euler.z - 360.0f)), 2.0f) << "upright";
}

TEST_F(OnFootJoystickTest, KeysMoveTheStickWhileNoFingerHoldsIt) {
  Ok("key down W");
  Frames(2);
  EXPECT_EQ(Published(), Vec2(0.0f, 1.0f));
  Ok("key down D");
  Frames(2);
  EXPECT_NEAR(Published().x, std::sqrt(0.5f), 1e-3f) << "two keys: diagonal, still length 1";
  Ok("key up W");
  Ok("key up D");
  Frames(2);
  EXPECT_EQ(Published(), Vec2(0.0f));
}

TEST_F(OnFootJoystickTest, ThePadsStickMovesTheKnobAndAFingerTakesOver) {
  engine::Input::SetSteerAxis(-0.6f);
  engine::Input::SetForwardAxis(0.8f);
  Frames(2);
  EXPECT_NEAR(Published().x, -0.6f, 1e-4f);
  EXPECT_NEAR(Published().y, 0.8f, 1e-4f);
  Push({0.5f, 0.0f});  // a finger on the stick wins over the pad
  Frames(2);
  EXPECT_NEAR(Published().x, 0.5f, 1e-3f);
  EXPECT_NEAR(Published().y, 0.0f, 1e-3f);
  Lift();
  engine::Input::SetSteerAxis(0.0f);
  engine::Input::SetForwardAxis(0.0f);
  Frames(2);
  EXPECT_EQ(Published(), Vec2(0.0f));
}

TEST_F(OnFootJoystickTest, AWalkerPushedIntoAWallForFiveSecondsStaysOutside) {
  // The police car at the kerb: a solid box from x 7.2 to 9.2 and z 135.7 to 140.3.
  PlaceWalker({8.2f, 0.0f, 133.6f});
  Frames(10);
  WalkTowards({0, 0, 1}, 300);
  EXPECT_LT(WalkerPosition().z, 135.7f - 0.15f) << "the capsule stays outside the car " << WalkerPosition().y;
  // And the bus, frozen at the kerb, is no way through either.
  Lift();
  const Vec3 bus = BusPosition();
  PlaceWalker({bus.x + 2.3f, 0.0f, bus.z});
  Frames(10);
  WalkTowards({-1, 0, 0}, 300);
  EXPECT_GT(WalkerPosition().x, bus.x + 1.275f + 0.25f);
}

}  // namespace
}  // namespace game
