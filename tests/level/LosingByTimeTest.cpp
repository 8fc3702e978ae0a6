// Losing a timed level by time on the real first level: with the accelerator never touched the
// bus stays put, the lost dialog opens once, on the frame after the countdown ran out, and
// Restart plays the level again at normal speed.
#include "CityLevel.h"
#include "level/LevelManifest.h"

namespace game {
namespace {

class LosingByTimeTest : public CityLevel {};

TEST_F(LosingByTimeTest, TheLostDialogOpensOnceWhenTheCountdownEndsAndRestartPlaysAgain) {
  Ok("pref int SelectedMode 2");
  StartLevel("Level1");
  ConfirmObjective();
  const engine::Vec3 start = BusPosition();
  // No autopilot, no pedal: the whole countdown runs out.
  const float limit = ManifestFor("Level1").limit;
  ASSERT_GT(limit, 1.0f);
  Ok("until-field @GameplayScript GameplayScript currentTime < 0.1 " + std::to_string(limit + 10.0f));
  EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
  int framesAfterZero = -1;
  for (int frame = 0; frame < 20; ++frame) {
    const float before = Field("@GameplayScript", "GameplayScript", "currentTime").get<float>();
    Frames(1);
    if (IsActive("HUD/GameFailDialog")) {
      // Opened on the first frame that found the time already used up.
      EXPECT_LE(before, 0.0f);
      framesAfterZero = frame;
      break;
    }
    EXPECT_GT(before, 0.0f) << "the time was up one frame earlier and nothing happened";
  }
  ASSERT_GE(framesAfterZero, 0) << "the lost dialog never opened";
  EXPECT_EQ(TextOf("HUD/timebar/TimeText"), "0 : 00");
  EXPECT_FALSE(IsActive("HUD/Controls"));
  EXPECT_LT(glm::distance(BusPosition(), start), 0.5f);
  Frames(300);
  EXPECT_EQ(PlayCount("LevelFailsound"), 1);
  EXPECT_FALSE(IsActive("HUD/GameCompleteDialog"));

  engine::Time::SetTimeScale(0.5f);
  DrainLog();
  Ok("tap HUD/GameFailDialog/Panel/RestartButton");
  EXPECT_TRUE(InOrder(DrainLog(), {"interstitial requested"}));
  Frames(2);
  EXPECT_EQ(ActiveScene(), "Level1");
  EXPECT_EQ(Ok("state")["timeScale"].get<float>(), 1.0f);
  EXPECT_TRUE(IsActive("HUD/ObjectiveDialog"));
  EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
  EXPECT_EQ(Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(), limit);
  EXPECT_FALSE(Field("@GameplayScript", "GameplayScript", "isGameComplete").get<bool>());
  // A new run, and a new countdown once the objective is confirmed.
  ConfirmObjective();
  Frames(30);  // half a second: the display shows the second under way, away from a rounding edge
  EXPECT_EQ(TextOf("HUD/timebar/TimeText"), ClockText(static_cast<int>(limit) - 1));
}

// A long frame (the window dragged, the machine suspended) takes at most a third of a second
// off the countdown and moves the bus no further than such a frame may.
TEST_F(LosingByTimeTest, AStallTakesAtMostAThirdOfASecondOffTheCountdown) {
  Ok("pref int SelectedMode 2");
  StartLevel("Level1");
  ConfirmObjective();
  Frames(30);
  const engine::Vec3 start = BusPosition();
  for (float stall : {1.0f, 10.0f}) {
    SCOPED_TRACE(stall);
    const float before = Field("@GameplayScript", "GameplayScript", "currentTime").get<float>();
    GetEngine().Frame(stall);
    const float after = Field("@GameplayScript", "GameplayScript", "currentTime").get<float>();
    EXPECT_NEAR(before - after, engine::Clock::kMaxFrameTime, 1e-3f);
  }
  EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
  EXPECT_LT(glm::distance(BusPosition(), start), 0.5f);
}

}  // namespace
}  // namespace game
