// The test driver wins the levels played partly on foot in real physics, within their time
// limits, with the player's own inputs: it drives, taps the on-foot buttons and dialogs, and
// walks with the on-screen joystick; the hotel levels with short, ordinary and long buses.
#include "city/OnFootLevel.h"

namespace game {
namespace {

struct WonCase {
  const char* scene;
  int level;
  int bus;
  int controls;
};

class OnFootLevelsWonTest : public OnFootLevel {};

TEST_F(OnFootLevelsWonTest, TheTestDriverWinsTheFineSceneAndTheValetLevelInTime) {
  const WonCase cases[] = {
      {"Level3", 3, 1, 2},
      {"Level3", 3, 12, 1},
      {"Level5", 5, 1, 2},
      {"Level5", 5, 7, 1},
      // The hotel's bays fit every bus: the shortest, the first and the longest.
      {"Level5", 5, 6, 2},
      {"Level5", 5, 4, 2},
      {"Level18", 18, 6, 2},
      {"Level18", 18, 1, 2},
      {"Level18", 18, 4, 2},
  };
  for (const WonCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << ", bus " << c.bus);
    StartEngine();
    Begin(c.scene, c.bus, c.controls);
    const float limit = Field("@GameplayScript", "GameplayScript", "LevelTime").get<float>();
    Ok("autopilot on");
    bool won = false;
    for (double t = 0.0; t < limit && !won; t += 0.25) {
      Frames(15);
      ASSERT_FALSE(IsActive("HUD/GameFailDialog")) << "lost at " << t << " s";
      won = IsActive("HUD/GameCompleteDialog");
    }
    ASSERT_TRUE(won) << "step " << Field("@AutopilotOnFoot", "AutopilotOnFoot", "step").dump() << ", driver "
                     << Field("@Autopilot", "Autopilot", "state").dump();
    EXPECT_GT(Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(), 0.0f);
    EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 500 * c.level);
    EXPECT_EQ(engine::Preferences::GetInt("totalLevels"), c.level + 1);
    EXPECT_EQ(PlayCount("LevelCompleteSound"), 1);
  }
}

}  // namespace
}  // namespace game
