// The chain of screens played on the real scenes: every way from one front-end screen to the
// next reaches its scene after its delay, with the loading panel counting until the change,
// and the mode, level and bus are saved as the screens promise.
#include <utility>
#include <vector>

#include "MenuFixture.h"
#include "menus/GameConstants.h"

namespace menus_test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Transition {
  int number;
  const char* from;
  /// Saved values before the screen opens.
  std::vector<std::pair<const char*, int>> before;
  /// Taps made before the trigger (browsing in the garage).
  std::vector<const char*> setup;
  /// The tap that leaves the screen; empty when the screen leaves by itself.
  const char* trigger;
  /// Scaled seconds from the trigger to the start of the load.
  double delay;
  const char* to;
  /// One more frame before the new scene is there (asynchronous load).
  bool async;
  std::vector<std::pair<const char*, int>> after;
  /// The screen shows its loading panel until it is replaced.
  bool overlay;
  bool clicks;
};

void PrintTo(const Transition& t, std::ostream* os) {
  *os << "#" << t.number << " " << t.from << " -> " << t.to;
}

const std::vector<Transition>& Transitions() {
  // clang-format off
  static const std::vector<Transition> kTransitions = {
      {1, "Splash", {}, {}, "", 3.0, "MainMenu", true, {}, false, false},
      {2, "MainMenu", {}, {}, "op:MainMenuScriptNew.PlayButtonClicked", 3.0, "ModeSelection", false, {}, true, true},
      {3, "ModeSelection", {}, {}, "op:ModeSelectionScript.cityStuntMode", 0.5, "BusSelection", true,
       {{"SelectedMode", 1}}, true, true},
      {4, "ModeSelection", {}, {}, "op:ModeSelectionScript.StuntMode", 0.5, "LevelSelection", true,
       {{"SelectedMode", 2}}, true, true},
      {5, "ModeSelection", {{"SelectedMode", 2}}, {}, "op:ModeSelectionScript.backbuttonclicked", 3.0, "MainMenu",
       true, {{"SelectedMode", 2}}, true, true},
      {6, "LevelSelection", {{"totalLevels", 5}}, {}, "op:LevelSelectionScript.LevelButtonClicked(2)", 1.0,
       "BusSelection", true, {{"CurrentLevel", 3}}, true, true},
      {7, "LevelSelection", {{"totalLevels", 5}, {"CurrentLevel", 2}}, {}, "op:LevelSelectionScript.BackButtonClicked",
       2.5, "ModeSelection", true, {{"CurrentLevel", 5}}, true, true},
      {8, "BusSelection", {{"SelectedMode", 1}, {"SelectedBus", 9}}, {}, "op:BusSelectionScriptNew.SelectButtonClicked",
       1.5, "CityStuntMode", true, {{"SelectedBus", 1}}, true, true},
      {9, "BusSelection", {{"SelectedMode", 2}, {"CurrentLevel", 4}, {"Bus3Status", 1}},
       {"op:BusSelectionScriptNew.RightButtonClicked", "op:BusSelectionScriptNew.RightButtonClicked"},
       "op:BusSelectionScriptNew.SelectButtonClicked", 1.5, "Level4", true, {{"SelectedBus", 3}}, true, true},
      {10, "BusSelection", {{"SelectedMode", 1}}, {}, "op:BusSelectionScriptNew.BackButtonClicked", 2.5,
       "ModeSelection", true, {{"SelectedMode", 1}}, true, true},
      {11, "BusSelection", {{"SelectedMode", 2}}, {}, "op:BusSelectionScriptNew.BackButtonClicked", 2.5,
       "LevelSelection", true, {{"SelectedMode", 2}}, true, true},
      {18, "LevelSelectionScroll", {}, {}, "op:LevelSelectionScriptScroll.LevelButtonClicked(6)", 0.0,
       "Environment Selection", false, {{"CurrentLevel", 7}}, false, true},
      {19, "LevelSelectionScroll", {}, {}, "op:LevelSelectionScriptScroll.BackButtonClicked", 0.0, "MainMenu", false,
       {}, false, true},
      {20, "Environment Selection", {}, {}, "op:EnvironmentHandler.EnvironmentButtonClicked(1)", 0.0, "BusSelection",
       false, {}, false, false},
      {21, "Environment Selection", {}, {}, "op:EnvironmentHandler.BackButtonClicked", 0.0, "MainMenu", false, {},
       false, false},
  };
  // clang-format on
  return kTransitions;
}

class MenuTransitionTest : public MenuFixture, public ::testing::WithParamInterface<Transition> {};

TEST_P(MenuTransitionTest, ReachesItsSceneAfterItsDelayWithTheLoadingPanelRunning) {
  const Transition& t = GetParam();
  for (const auto& [key, value] : t.before) engine::Preferences::SetInt(key, value);
  Load(t.from);
  if (*t.trigger != '\0') {
    Frames(1);
    for (const char* tap : t.setup) Tap(tap);
    const int clicksBefore = Clicks();
    ASSERT_FALSE(Tap(t.trigger).empty()) << "nothing took the tap on " << t.trigger;
    EXPECT_EQ(Clicks() > clicksBefore, t.clicks) << "click sound";
    // The choice is saved at the press, before the wait.
    for (const auto& [key, value] : t.after) EXPECT_EQ(Pref(key), value) << key << " at the press";
  }
  if (t.overlay) {
    const auto* overlay = engine::FindObjectOfType<game::LoadingOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->check);
    EXPECT_TRUE(overlay->Loading->IsActiveInHierarchy()) << "the loading panel shows at the press";
  }

  const TransitionTiming timing = WatchTransition(t.to, t.delay + 1.0);
  ASSERT_TRUE(timing.reached) << "never reached " << t.to;
  // The load starts within a frame of the delay; an asynchronous one is ready a frame later.
  EXPECT_GE(timing.requestedAfter, t.delay - 1e-6);
  EXPECT_LE(timing.requestedAfter, t.delay + kFrame + 1e-4);
  EXPECT_LE(timing.reachedAfter, timing.requestedAfter + (t.async ? kFrame : 0.0) + 1e-4);
  if (t.overlay) {
    EXPECT_TRUE(timing.overlayRanToTheEnd) << "the loading panel stopped before the change";
  }
  for (const auto& [key, value] : t.after) EXPECT_EQ(Pref(key), value) << key << " after the change";
}

INSTANTIATE_TEST_SUITE_P(Chain, MenuTransitionTest, ::testing::ValuesIn(Transitions()),
                         [](const ::testing::TestParamInfo<Transition>& row) {
                           return "Transition" + std::to_string(row.param.number);
                         });

using MenuChainTest = MenuFixture;

TEST_F(MenuChainTest, SecondPathStoresTheEnvironmentAndTheScrollListShowsItsLoadingImage) {
  game::GameConstants::enviormentNo = 0;
  Open("LevelSelectionScroll");
  EXPECT_FALSE(Object("Canvas/Loading")->GetComponent<engine::Image>()->IsEnabled());
  Tap("op:LevelSelectionScriptScroll.LevelButtonClicked(3)");
  // The load happens at the end of the next frame; the darkened screen shows until then.
  EXPECT_TRUE(Object("Canvas/Loading")->GetComponent<engine::Image>()->IsEnabled());
  Frames(1);
  ASSERT_EQ(ActiveScene(), "Environment Selection");
  Tap("op:EnvironmentHandler.EnvironmentButtonClicked(2)");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "BusSelection");
  EXPECT_EQ(game::GameConstants::enviormentNo, 2);
  EXPECT_EQ(Pref("CurrentLevel"), 4);
}

TEST_F(MenuChainTest, BackKeyIsIgnoredEverywhereButTheMainMenu) {
  for (const char* scene : {"ModeSelection", "LevelSelection", "BusSelection", "Environment Selection"}) {
    SCOPED_TRACE(scene);
    Open(scene);
    const auto* overlay = engine::FindObjectOfType<game::LoadingOverlay>();
    Ok("key press Escape");
    Frames(200);
    EXPECT_EQ(ActiveScene(), scene);
    if (overlay != nullptr) {
      EXPECT_FALSE(overlay->check);
    }
  }
}

TEST_F(MenuChainTest, WholeChainFromTheSplashToTheStuntLevelAndBackAgain) {
  // Played as a player would: every step through a visible button.
  Load("Splash");
  Ok("until-scene MainMenu 4");
  Tap("op:MainMenuScriptNew.PlayButtonClicked");
  Ok("until-scene ModeSelection 4");
  Tap("op:ModeSelectionScript.StuntMode");
  Ok("until-scene LevelSelection 2");
  Tap("op:LevelSelectionScript.LevelButtonClicked(0)");
  Ok("until-scene BusSelection 2");
  Tap("op:BusSelectionScriptNew.BackButtonClicked");
  Ok("until-scene LevelSelection 3");
  Tap("op:LevelSelectionScript.BackButtonClicked");
  Ok("until-scene ModeSelection 3");
  Tap("op:ModeSelectionScript.backbuttonclicked");
  Ok("until-scene MainMenu 4");
  Frames(1);
  EXPECT_EQ(Pref("SelectedMode"), 2);
  EXPECT_EQ(Pref("CurrentLevel"), 1);
  EXPECT_EQ(Pref("ShowRateDialog"), 3) << "two openings of the main menu counted";
  EXPECT_TRUE(DrainErrors().empty());
}

}  // namespace
}  // namespace menus_test
