// Scene changes that cannot happen (a scene missing from an install, or a broken scene file)
// never leave the player on a loading screen: every menu transition, the garage's Select and
// the won dialog's Next land on a working screen with the game's could-not-open dialog, which
// OK or Escape closes.
#include <fstream>

#include "TestSupport.h"
#include "menus/LoadingOverlay.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

constexpr const char* kNotice = "LoadFailedNotice/Dialog";
constexpr const char* kNoticeMessage = "LoadFailedNotice/Dialog/Panel/Message";

class NoDeadEndTest : public testing_support::GameFixture {
 protected:
  /// A copy of the game's assets in which `scene` is removed, or broken when `broken` is set.
  void DamageScene(const std::string& scene, bool broken) {
    std::filesystem::copy(COACHLINE_ASSETS_DIR, assets_.Path(), std::filesystem::copy_options::recursive);
    const auto file = assets_.Path() / "scenes" / (scene + ".json");
    if (broken) {
      std::ofstream(file) << R"({"objects": [{"name": "Half", "components": [{"type": "Nope"}]}]})";
    } else {
      std::filesystem::remove(file);
    }
    UseAssets(assets_.Path());
    StartEngine();
  }
  /// A copy of the game's assets with extra play scenes (copies of Level1) in the build list.
  void AddLevels(const std::vector<int>& levels) {
    std::filesystem::copy(COACHLINE_ASSETS_DIR, assets_.Path(), std::filesystem::copy_options::recursive);
    const auto scenes = assets_.Path() / "scenes";
    engine::Json build = engine::Json::parse(std::ifstream(scenes / "build.json"), nullptr, true, true);
    for (int level : levels) {
      const std::string name = "Level" + std::to_string(level);
      // A level the build already has is played as it is.
      if (std::filesystem::exists(scenes / (name + ".json"))) continue;
      std::filesystem::copy_file(scenes / "Level1.json", scenes / (name + ".json"));
      build["scenes"].push_back(name);
    }
    std::ofstream(scenes / "build.json") << build.dump();
    UseAssets(assets_.Path());
    StartEngine();
  }
  void Progress(int mode, int currentLevel, int totalLevels) {
    Ok("pref int SelectedMode " + std::to_string(mode));
    Ok("pref int CurrentLevel " + std::to_string(currentLevel));
    Ok("pref int totalLevels " + std::to_string(totalLevels));
  }
  std::string ActiveScene() { return Ok("state")["scene"].get<std::string>(); }
  std::string NoticeText() {
    engine::GameObject* message = Object(kNoticeMessage);
    return message ? message->GetComponent<engine::Text>()->text : "<none>";
  }
  /// Plays on for `seconds`, then checks the player is on `landing`, told `message`, and not
  /// held by a loading overlay.
  void ExpectLanding(const std::string& landing, const std::string& message, float seconds = 6.0f) {
    Seconds(seconds);
    EXPECT_EQ(ActiveScene(), landing);
    ASSERT_TRUE(IsActive(kNotice));
    EXPECT_EQ(NoticeText(), message);
    const auto* overlay = engine::FindObjectOfType<LoadingOverlay>();
    if (overlay != nullptr && overlay->Loading != nullptr) {
      EXPECT_FALSE(overlay->Loading->IsActiveInHierarchy());
    }
    EXPECT_FALSE(GetEngine().IsLoadPending());
  }

  testing_support::TempDir assets_;
};

struct DeadEndCase {
  const char* name;
  const char* damaged;  // the scene that cannot be opened
  bool broken;          // a broken file rather than a missing one
  int mode;
  const char* start;
  std::vector<std::string> taps;  // tapped in turn ("call ..." lines run as they are)
  const char* landing;
  const char* message;
};

class MenuTransitionFallbackTest : public NoDeadEndTest, public ::testing::WithParamInterface<DeadEndCase> {};

TEST_P(MenuTransitionFallbackTest, LandsOnAWorkingScreenWithTheCouldNotOpenDialog) {
  const DeadEndCase& c = GetParam();
  DamageScene(c.damaged, c.broken);
  Progress(c.mode, 1, 3);
  Load(c.start);
  Frames(1);
  for (const std::string& tap : c.taps) {
    Ok(tap.rfind("call ", 0) == 0 ? tap : "tap " + tap);
    Seconds(6.0f);
  }
  ExpectLanding(c.landing, c.message, 0.5f);
  const auto errors = DrainErrors();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find(c.damaged), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuTransitionFallbackTest,
                         ::testing::Values(DeadEndCase{"MainMenuToModeSelection",
                                                       "ModeSelection",
                                                       false,
                                                       2,
                                                       "MainMenu",
                                                       {"op:MainMenuScriptNew.PlayButtonClicked"},
                                                       "MainMenu",
                                                       "This screen could not be opened."},
                                           DeadEndCase{"ModeSelectionToLevelList",
                                                       "LevelSelection",
                                                       false,
                                                       2,
                                                       "ModeSelection",
                                                       {"op:ModeSelectionScript.StuntMode"},
                                                       "MainMenu",
                                                       "This screen could not be opened."},
                                           DeadEndCase{"LevelListToGarage",
                                                       "BusSelection",
                                                       true,
                                                       2,
                                                       "LevelSelection",
                                                       {"Canvas/Levels/Level1"},
                                                       "MainMenu",
                                                       "This screen could not be opened."},
                                           DeadEndCase{
                                               "GarageSelectBrokenLevel",
                                               "Level1",
                                               true,
                                               2,
                                               "LevelSelection",
                                               {"Canvas/Levels/Level1", "op:BusSelectionScriptNew.SelectButtonClicked"},
                                               "LevelSelection",
                                               "Level 1 could not be opened."},
                                           DeadEndCase{"GarageSelectMissingCity",
                                                       "CityStuntMode",
                                                       false,
                                                       1,
                                                       "BusSelection",
                                                       {"op:BusSelectionScriptNew.SelectButtonClicked"},
                                                       "MainMenu",
                                                       "This screen could not be opened."},
                                           DeadEndCase{"GarageBackMissingLevelList",
                                                       "LevelSelection",
                                                       false,
                                                       2,
                                                       "BusSelection",
                                                       {"op:BusSelectionScriptNew.BackButtonClicked"},
                                                       "MainMenu",
                                                       "This screen could not be opened."},
                                           DeadEndCase{"WonDialogNextMissingLevel",
                                                       "Level2",
                                                       false,
                                                       2,
                                                       "Level1",
                                                       {"HUD/ObjectiveDialog/Panel/OkButton",
                                                        "call @GameplayScript GameplayScript ShowGameComplete",
                                                        "HUD/GameCompleteDialog/Panel/NextButton"},
                                                       "LevelSelection",
                                                       "Level 2 could not be opened."}),
                         [](const auto& param) { return std::string(param.param.name); });

// The softlock as players met it: levels 1 to 3 won, level 4 picked in the list, Select in
// the garage. Level 4 has no scene in this build: back on the level list, told so, and the
// dialog closes with Escape (or OK), after which the list works as before.
TEST_F(NoDeadEndTest, SelectOfALevelWithoutASceneReturnsToTheLevelListAndEscapeCloses) {
  DamageScene("Level4", false);
  Progress(2, 4, 4);
  Load("LevelSelection");
  Frames(1);
  Ok("tap Canvas/Levels/Level4");
  Ok("until-scene BusSelection 10");
  Ok("tap op:BusSelectionScriptNew.SelectButtonClicked");
  ExpectLanding("LevelSelection", "Level 4 could not be opened.");
  // The dialog is modal: the level buttons under it do not take the touch.
  EXPECT_NE(Ok("tap Canvas/Levels/Level1")["hit"], "Canvas/Levels/Level1");
  Ok("key press Escape");
  EXPECT_FALSE(IsActive(kNotice));
  Ok("tap Canvas/Levels/Level1");
  Ok("until-scene BusSelection 10");
  EXPECT_EQ(engine::Preferences::GetInt("CurrentLevel"), 1);
}

// One Escape on the main menu's could-not-open dialog closes that dialog and does nothing
// else: the exit dialog, which Escape opens on the bare main menu, stays shut, and the next
// Escape opens it.
TEST_F(NoDeadEndTest, OneEscapeOnTheMainMenusNoticeOnlyClosesTheNotice) {
  DamageScene("ModeSelection", false);
  Load("MainMenu");
  Frames(1);
  Ok("tap op:MainMenuScriptNew.PlayButtonClicked");
  ExpectLanding("MainMenu", "This screen could not be opened.");
  Ok("key press Escape");
  Frames(1);
  EXPECT_FALSE(IsActive(kNotice));
  EXPECT_FALSE(IsActive("Canvas/ExitDialog"));
  Ok("key press Escape");
  Frames(1);
  EXPECT_TRUE(IsActive("Canvas/ExitDialog"));
}

// Next on the won dialog goes up to the last level, 45, and from there to the main menu.
TEST_F(NoDeadEndTest, NextFromLevel44OpensLevel45AndFromLevel45TheMainMenu) {
  AddLevels({44, 45});
  const std::pair<int, const char*> cases[] = {{44, "Level45"}, {45, "MainMenu"}};
  for (const auto& [level, next] : cases) {
    SCOPED_TRACE(level);
    Progress(2, level, 45);
    Load("Level" + std::to_string(level));
    Frames(1);
    Ok("tap HUD/ObjectiveDialog/Panel/OkButton");
    Ok("call @GameplayScript GameplayScript ShowGameComplete");
    Ok("tap HUD/GameCompleteDialog/Panel/NextButton");
    Frames(2);
    EXPECT_EQ(ActiveScene(), next);
    EXPECT_EQ(engine::Preferences::GetInt("CurrentLevel"), level + 1);
    EXPECT_TRUE(DrainErrors().empty());
  }
}

}  // namespace
}  // namespace game
