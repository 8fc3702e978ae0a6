// The level selection on its real scene: the lock markers follow the open levels and take the
// touches of locked buttons; an open level is stored and leads on to the garage.
#include "MenuFixture.h"
#include "menus/LevelSelectionScript.h"

#include <algorithm>
#include <vector>

namespace menus_test {
namespace {

using LevelSelectionTest = MenuFixture;

std::string ButtonPath(int level) {
  return "Canvas/Levels/Level" + std::to_string(level);
}
std::string LockPath(int level) {
  return "Canvas/Locks/Lock" + std::to_string(level);
}

TEST_F(LevelSelectionTest, LockMarkersCoverTheLevelsAboveTheOpenOnes) {
  struct Case {
    int totalLevels;  // 0: never stored
    int open;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{9, 9}, Case{10, 10}, Case{14, 10}}) {
    SCOPED_TRACE("totalLevels " + std::to_string(c.totalLevels));
    StartEngine();
    if (c.totalLevels > 0) engine::Preferences::SetInt("totalLevels", c.totalLevels);
    engine::Preferences::SetInt("CurrentLevel", 1);
    Open("LevelSelection");
    auto* screen = engine::FindObjectOfType<game::LevelSelectionScript>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->locks.size(), 10u);
    for (int level = 1; level <= 10; ++level) {
      EXPECT_EQ(screen->locks[static_cast<size_t>(level - 1)], Object(LockPath(level))) << level;
      EXPECT_EQ(IsActive(LockPath(level)), level > c.open) << "marker of level " << level;
    }
    // Showing the screen makes the highest open level the current one.
    EXPECT_EQ(Pref("CurrentLevel"), c.totalLevels > 0 ? c.totalLevels : 1);
    EXPECT_EQ(screen->selectedLevel, (c.totalLevels > 0 ? c.totalLevels : 1) - 1);
  }
}

TEST_F(LevelSelectionTest, LockedLevelCannotBeTappedAndAnOpenOneCan) {
  engine::Preferences::SetInt("totalLevels", 3);
  Open("LevelSelection");
  auto* screen = engine::FindObjectOfType<game::LevelSelectionScript>();
  for (int level = 4; level <= 10; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(Tap(ButtonPath(level)), LockPath(level)) << "the marker takes the touch";
    EXPECT_FALSE(screen->check);
    EXPECT_EQ(Pref("CurrentLevel"), 3);
  }
  Frames(90);
  EXPECT_EQ(ActiveScene(), "LevelSelection");

  EXPECT_EQ(Tap(ButtonPath(2)), ButtonPath(2));
  EXPECT_TRUE(screen->check);
  EXPECT_EQ(Pref("CurrentLevel"), 2);
  bool logged = false;
  for (const auto& line : engine::Log::Drain()) logged |= line.text == "Currentr Level is 2";
  EXPECT_TRUE(logged);
  Ok("until-scene BusSelection 2");
}

TEST_F(LevelSelectionTest, EveryButtonPassesItsOwnLevel) {
  engine::Preferences::SetInt("totalLevels", 10);
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    Open("LevelSelection");
    EXPECT_EQ(Tap(ButtonPath(level)), ButtonPath(level));
    EXPECT_EQ(Pref("CurrentLevel"), level);
  }
}

}  // namespace
}  // namespace menus_test

namespace menus_test {
namespace {

// The later pages: levels 11 to 45 in pages of ten, reached with the arrows or Left and Right.
class LevelListPagesTest : public MenuFixture {
 protected:
  std::vector<int> ShownLevels() {
    std::vector<int> shown;
    for (int level = 1; level <= 45; ++level) {
      if (IsActive("Canvas/Levels/Level" + std::to_string(level))) shown.push_back(level);
    }
    return shown;
  }
};

std::vector<int> Range(int first, int last) {
  std::vector<int> levels;
  for (int level = first; level <= last; ++level) levels.push_back(level);
  return levels;
}

TEST_F(LevelListPagesTest, OpensOnThePageOfTheHighestOpenLevel) {
  struct Case {
    int totalLevels;
    int page;  // 1-based
  };
  for (const Case c : {Case{1, 1}, Case{10, 1}, Case{11, 2}, Case{23, 3}, Case{30, 3}, Case{45, 5}, Case{60, 5}}) {
    SCOPED_TRACE("totalLevels " + std::to_string(c.totalLevels));
    StartEngine();
    engine::Preferences::SetInt("totalLevels", c.totalLevels);
    Open("LevelSelection");
    const int first = (c.page - 1) * 10 + 1;
    EXPECT_EQ(ShownLevels(), Range(first, std::min(first + 9, 45)));
    EXPECT_EQ(TextOf("Canvas/Pages/PageText"), std::to_string(c.page) + " / 5");
    EXPECT_EQ(IsActive("Canvas/Pages/PreviousPage"), c.page > 1);
    EXPECT_EQ(IsActive("Canvas/Pages/NextPage"), c.page < 5);
    // Every lock marker on the page covers exactly the levels above the open ones.
    for (int level = first; level <= std::min(first + 9, 45); ++level) {
      EXPECT_EQ(IsActive("Canvas/Locks/Lock" + std::to_string(level)), level > c.totalLevels) << level;
    }
  }
}

TEST_F(LevelListPagesTest, ArrowsTurnThePagesAndLevelTwentyThreeIsChosenFromPageThree) {
  engine::Preferences::SetInt("totalLevels", 23);
  engine::Preferences::SetInt("SelectedMode", 2);
  Open("LevelSelection");
  // Back to the first page: the screen as it always was, levels 1 to 10 open.
  Tap("Canvas/Pages/PreviousPage");
  Tap("Canvas/Pages/PreviousPage");
  EXPECT_EQ(ShownLevels(), Range(1, 10));
  for (int level = 1; level <= 10; ++level) EXPECT_FALSE(IsActive(LockPath(level))) << level;
  EXPECT_FALSE(IsActive("Canvas/Pages/PreviousPage"));
  // The Right key and the arrow go on; page 5 holds the last five levels.
  Ok("key press Right");
  EXPECT_EQ(ShownLevels(), Range(11, 20));
  for (int i = 0; i < 3; ++i) Tap("Canvas/Pages/NextPage");
  EXPECT_EQ(ShownLevels(), Range(41, 45));
  EXPECT_FALSE(IsActive("Canvas/Pages/NextPage"));
  EXPECT_EQ(Tap("Canvas/Levels/Level41"), "Canvas/Locks/Lock41") << "locked above level 23";
  Ok("key press Left");
  Ok("key press Left");
  EXPECT_EQ(ShownLevels(), Range(21, 30));
  EXPECT_EQ(Tap("Canvas/Levels/Level24"), "Canvas/Locks/Lock24");
  EXPECT_EQ(Tap("Canvas/Levels/Level23"), "Canvas/Levels/Level23");
  EXPECT_EQ(Pref("CurrentLevel"), 23);
  Ok("until-scene BusSelection 3");
  // Select plays level 23, or, in a build without that scene yet, lands back on the list with
  // the could-not-open dialog, on the page of the highest open level.
  Ok("tap op:BusSelectionScriptNew.SelectButtonClicked");
  Seconds(6.0f);
  const std::string scene = ActiveScene();
  if (scene == "LevelSelection") {
    EXPECT_TRUE(IsActive("LoadFailedNotice/Dialog"));
    EXPECT_EQ(ShownLevels(), Range(21, 30));
  } else {
    EXPECT_EQ(scene, "Level23");
  }
}

}  // namespace
}  // namespace menus_test
