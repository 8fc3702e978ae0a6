// Every city level is won by the test driver in real physics, within its time limit, serving
// its stops in route order with only the next stop shown; and one player's whole road from the
// splash through the menus to the won first level and on to the second.
#include <algorithm>

#include "CityLevel.h"
#include "LevelManifest.h"
#include "platform/core/Engine.h"

using namespace engine;

namespace game {
namespace {

struct LevelCase {
  const char* scene;
  int mode;  // "SelectedMode": 1 the city mode, 2 the stunt mode
  int level;
  bool timed;
  int controls;  // "Controls": 1 the steering wheel (which sends its value every frame), 2 the buttons
  int bus;       // "SelectedBus"
};

const LevelCase kLevels[] = {
    {"Level1", 2, 1, true, 2, 1},
    {"Level1", 2, 1, true, 1, 9},  // a bus beyond the first four, steered with the wheel shown
    {"Level2", 2, 2, true, 2, 2},
    {"CityStuntMode", 1, 1, false, 2, 1},
};

class CityLevelsWonTest : public CityLevel {
 protected:
  /// Active "Stop<n>" objects, by n.
  std::vector<int> ActiveStops(int count) {
    std::vector<int> active;
    for (int n = 1; n <= count; ++n) {
      engine::GameObject* stop = GetEngine().GetActiveScene()->FindByName("Stop" + std::to_string(n), false);
      if (stop != nullptr) active.push_back(n);
    }
    return active;
  }
};

TEST_F(CityLevelsWonTest, TheTestDriverWinsEveryLevelInTimeServingTheStopsInOrder) {
  for (const LevelCase& c : kLevels) {
    SCOPED_TRACE(testing::Message() << c.scene << ", bus " << c.bus << ", Controls " << c.controls);
    // The number of stops, the final one included, as the level scripts listed them.
    const int stops = static_cast<int>(ManifestFor(c.scene).stops.size());
    ASSERT_GE(stops, 2) << "no stops in the levels manifest";
    StartEngine();
    Ok("pref int Controls " + std::to_string(c.controls));
    Ok("pref int SelectedBus " + std::to_string(c.bus));
    Ok("pref int SelectedMode " + std::to_string(c.mode));
    Ok("pref int CurrentLevel " + std::to_string(c.level));
    Ok("pref int totalLevels " + std::to_string(c.level));
    StartLevel(c.scene);
    const float limit = Field("@GameplayScript", "GameplayScript", "LevelTime").get<float>();
    ConfirmObjective();
    EXPECT_EQ(Run("autopilot on"), (Json{{"cmd", "autopilot"}, {"ok", true}}));

    // Play in steps of a quarter second, watching the route unfold as the player sees it.
    std::vector<int> served;  // the stops shown, in the order they were shown
    bool won = false;
    const double give = c.timed ? limit : 600.0;
    for (double t = 0.0; t < give && !won; t += 0.25) {
      Frames(15);
      const std::vector<int> active = ActiveStops(stops);
      ASSERT_LE(active.size(), 1u) << "two stops shown at once at " << t << " s";
      if (!active.empty() && (served.empty() || served.back() != active[0])) served.push_back(active[0]);
      ASSERT_FALSE(IsActive("HUD/GameFailDialog")) << "lost at " << t << " s";
      won = IsActive("HUD/GameCompleteDialog");
    }
    ASSERT_TRUE(won) << "bus at " << BusPosition(c.bus).z << ", driver "
                     << Field("@Autopilot", "Autopilot", "state").dump();
    std::vector<int> route(static_cast<size_t>(stops));
    for (int i = 0; i < stops; ++i) route[static_cast<size_t>(i)] = i + 1;
    EXPECT_EQ(served, route);

    // Every ordinary stop removed itself; the final one stays, finished.
    EXPECT_EQ(ActiveStops(stops), std::vector<int>{stops});
    EXPECT_TRUE(Field("#Stop" + std::to_string(stops), "FinalPositionScript", "isPassengerIsInTheBus").get<bool>());
    EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 500 * c.level);
    EXPECT_EQ(engine::Preferences::GetInt("totalLevels"), c.level + 1);
    // The won dialog shows the cash paid.
    EXPECT_EQ(TextOf("HUD/GameCompleteDialog/Panel/RewardText"), std::to_string(500 * c.level));
    const float left = Field("@GameplayScript", "GameplayScript", "currentTime").get<float>();
    if (c.timed) {
      EXPECT_GT(left, 0.0f);
      EXPECT_TRUE(Field("@GameplayScript", "GameplayScript", "check").get<bool>());
    } else {
      // No countdown: the time display went with the objective and the clock never moved.
      EXPECT_FALSE(Field("@GameplayScript", "GameplayScript", "check").get<bool>());
      EXPECT_FALSE(IsActive("HUD/timebar"));
      EXPECT_EQ(left, limit);
    }
    EXPECT_EQ(Field("@Autopilot", "Autopilot", "state"), "finished");
    EXPECT_EQ(PlayCount("LevelCompleteSound"), 1);
    EXPECT_EQ(PlayCount("LevelFailsound"), 0);
  }
}

TEST_F(CityLevelsWonTest, APlayerGoesFromTheSplashThroughTheMenusToTheSecondLevel) {
  Ok("pref clear");
  Ok("pref int UserCash 1200");
  Load("Splash");
  Ok("until-scene MainMenu 10");
  // The test driver only ever drives a level's route.
  EXPECT_FALSE(Run("autopilot on").value("ok", true));
  Ok("tap op:MainMenuScriptNew.PlayButtonClicked");
  Ok("until-scene ModeSelection 10");
  Ok("tap op:ModeSelectionScript.StuntMode");
  Ok("until-scene LevelSelection 10");
  Ok("tap op:LevelSelectionScript.LevelButtonClicked(0)");
  Ok("until-scene BusSelection 10");
  Ok("tap op:BusSelectionScriptNew.SelectButtonClicked");
  Ok("until-scene Level1 10");
  Frames(1);
  EXPECT_EQ(engine::Preferences::GetInt("SelectedMode"), 2);
  EXPECT_EQ(engine::Preferences::GetInt("CurrentLevel"), 1);
  EXPECT_EQ(engine::Preferences::GetInt("SelectedBus"), 1);
  EXPECT_TRUE(IsActive("Cars/Bus01"));
  EXPECT_TRUE(IsActive("HUD/ObjectiveDialog"));

  ConfirmObjective();
  DriveToTheEnd(150.0);
  EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 1700);
  EXPECT_EQ(engine::Preferences::GetInt("totalLevels"), 2);

  Ok("tap op:GameCompleteScript.NextButtonClicked");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Level2");
  EXPECT_EQ(engine::Preferences::GetInt("CurrentLevel"), 2);
  Frames(1);
  EXPECT_TRUE(IsActive("HUD/ObjectiveDialog"));
  EXPECT_TRUE(IsActive("Cars/Bus01"));
}

}  // namespace
}  // namespace game
