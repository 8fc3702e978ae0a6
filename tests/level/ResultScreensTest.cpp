// The won and lost dialogs' buttons on the real levels: Next goes on to the next level (or the
// main menu past the last one), Home goes to the menu, Restart plays the same level again;
// none of them touches the cash, the open levels or the volume.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "CityLevel.h"

namespace game {
namespace {

class ResultScreensTest : public CityLevel {
 protected:
  /// A level won (or lost) straight away, with the ad manager of the menus alive.
  void EndLevel(const std::string& scene, int mode, int level, bool won) {
    Ok("pref clear");
    Ok("pref int SelectedMode " + std::to_string(mode));
    Ok("pref int CurrentLevel " + std::to_string(level));
    Ok("pref int totalLevels 50");
    Ok("pref int UserCash 3000");
    EnterFromTheMenu();
    StartLevel(scene);
    ConfirmObjective();
    Ok(std::string("call @GameplayScript GameplayScript ") + (won ? "ShowGameComplete" : "ShowGameOver"));
    ASSERT_TRUE(IsActive(won ? "HUD/GameCompleteDialog" : "HUD/GameFailDialog"));
    cash_ = engine::Preferences::GetInt("UserCash");
    // Whatever the level left behind: slow motion, a quiet speaker.
    engine::Time::SetTimeScale(0.5f);
    engine::Application::SetListenerVolume(0.3f);
    DrainLog();
  }
  /// Taps a dialog button and lets the scene change happen.
  std::vector<std::string> TapAndLeave(const std::string& button) {
    const int clicks = PlayCount("buttonclick");
    Ok("tap " + button);
    EXPECT_EQ(PlayCount("buttonclick"), clicks + 1);
    std::vector<std::string> log = DrainLog();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(engine::Application::GetListenerVolume(), 0.3f);
    EXPECT_EQ(engine::Preferences::GetInt("UserCash"), cash_);
    EXPECT_EQ(engine::Preferences::GetInt("totalLevels"), 50);
    return log;
  }
  int cash_ = 0;
};

struct NextCase {
  const char* scene;
  int mode;
  int level;
  int next;          // "CurrentLevel" after Next
  const char* goes;  // the scene that follows
};

TEST_F(ResultScreensTest, NextWritesTheNextLevelAndLoadsItOrTheMenuPastTheLast) {
  const NextCase cases[] = {
      {"Level1", 2, 1, 2, "Level2"},
      {"Level2", 2, 44, 45, "Level45"},                   // the last level
      {"Level1", 2, 45, 46, "MainMenu"},                  // past the last level
      {"CityStuntMode", 1, 1, 2, "Level2"},               // the city mode goes on to the next level's scene
      {"Level2", 2, 2147483647, 2147483647, "MainMenu"},  // the top of the counter does not wrap round
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << " at level " << c.level);
    EndLevel(c.scene, c.mode, c.level, true);
    const std::vector<std::string> log = TapAndLeave("HUD/GameCompleteDialog/Panel/NextButton");
    EXPECT_TRUE(InOrder(log, {"interstitial requested"}));
    EXPECT_EQ(engine::Preferences::GetInt("CurrentLevel"), c.next);
    EXPECT_EQ(ActiveScene(), c.goes);
    EXPECT_EQ(engine::Preferences::GetInt("SelectedMode"), c.mode);
  }
}

// Next from level 44 plays level 45 and from there goes home. Where this build has no scenes
// for them yet, an assets copy stands in with copies of level 1 under their names.
TEST_F(ResultScreensTest, NextLeadsUpToLevelFortyFiveAndThenToTheMainMenu) {
  testing_support::TempDir assets;
  std::filesystem::copy(COACHLINE_ASSETS_DIR, assets.Path(), std::filesystem::copy_options::recursive);
  const auto scenes = assets.Path() / "scenes";
  engine::Json build = engine::Json::parse(std::ifstream(scenes / "build.json"));
  for (const std::string name : {"Level44", "Level45"}) {
    if (!std::filesystem::exists(scenes / (name + ".json"))) {
      engine::Json level = engine::Json::parse(std::ifstream(scenes / "Level1.json"));
      level["name"] = name;
      std::ofstream(scenes / (name + ".json")) << level.dump();
    }
    auto& list = build["scenes"];
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
  }
  std::ofstream(scenes / "build.json") << build.dump();
  UseAssets(assets.Path());
  StartEngine();

  EndLevel("Level44", 2, 44, true);
  TapAndLeave("HUD/GameCompleteDialog/Panel/NextButton");
  EXPECT_EQ(engine::Preferences::GetInt("CurrentLevel"), 45);
  ASSERT_EQ(ActiveScene(), "Level45");
  Frames(1);
  ConfirmObjective();
  Ok("call @GameplayScript GameplayScript ShowGameComplete");
  ASSERT_TRUE(IsActive("HUD/GameCompleteDialog"));
  Ok("tap HUD/GameCompleteDialog/Panel/NextButton");
  Frames(1);
  EXPECT_EQ(engine::Preferences::GetInt("CurrentLevel"), 46);
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

struct HomeCase {
  const char* scene;
  bool won;
  const char* button;
};

TEST_F(ResultScreensTest, HomeFromEitherDialogGoesToTheMenuAndKeepsTheLevel) {
  const HomeCase cases[] = {
      {"Level1", true, "HUD/GameCompleteDialog/Panel/HomeButton"},
      {"Level2", false, "HUD/GameFailDialog/Panel/HomeButton"},
      {"CityStuntMode", true, "HUD/GameCompleteDialog/Panel/HomeButton"},
  };
  for (const HomeCase& c : cases) {
    SCOPED_TRACE(c.button);
    EndLevel(c.scene, 2, 7, c.won);
    const std::vector<std::string> log = TapAndLeave(c.button);
    EXPECT_TRUE(InOrder(log, {"hide banner", "ShowVexloAds"}));
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_EQ(engine::Preferences::GetInt("CurrentLevel"), 7);
  }
}

TEST_F(ResultScreensTest, RestartPlaysTheSameLevelAgainFromItsStart) {
  for (const char* scene : {"Level1", "Level2", "CityStuntMode"}) {
    SCOPED_TRACE(scene);
    EndLevel(scene, 2, 3, false);
    const std::vector<std::string> log = TapAndLeave("HUD/GameFailDialog/Panel/RestartButton");
    EXPECT_TRUE(InOrder(log, {"interstitial requested"}));
    EXPECT_EQ(ActiveScene(), scene);
    EXPECT_EQ(engine::Preferences::GetInt("CurrentLevel"), 3);
    Frames(1);
    EXPECT_TRUE(IsActive("HUD/ObjectiveDialog"));
    EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
  }
}

}  // namespace
}  // namespace game
