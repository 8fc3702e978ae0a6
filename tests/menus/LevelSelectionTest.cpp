// The level selection on its real scene: the lock markers follow the open levels and take the
// touches of locked buttons; an open level is stored and leads on to the garage.
#include "MenuFixture.h"
#include "menus/LevelSelectionScript.h"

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
