// Saved counters a long-playing (or a tampered) progress file can push to the int limit hold
// there instead of wrapping round to a negative value: the rewarded-video cash, the main
// menu's rate-prompt counter and the level button's +1.
#include <climits>

#include "MenuFixture.h"

namespace menus_test {
namespace {

struct CounterCase {
  const char* name;
  const char* scene;
  const char* key;
  int saved;
  const char* action;  // automation line that adds to the counter
  int expected;
};

class SavedCountersSaturateTest : public MenuFixture, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(SavedCountersSaturateTest, HoldsAtTheIntLimit) {
  const CounterCase& c = GetParam();
  engine::Preferences::SetInt("SelectedMode", 2);
  engine::Preferences::SetInt("totalLevels", INT_MAX);
  engine::Preferences::SetInt(c.key, c.saved);
  Open(c.scene);
  if (c.action[0] != '\0') Ok(c.action);
  EXPECT_EQ(Pref(c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedCountersSaturateTest,
    ::testing::Values(CounterCase{"RewardedVideoCash", "BusSelection", "UserCash", INT_MAX - 100,
                                  "call GarageLogic BusSelectionScriptNew GiveReward", INT_MAX},
                      CounterCase{"RewardedVideoCashFromZero", "BusSelection", "UserCash", 0,
                                  "call GarageLogic BusSelectionScriptNew GiveReward", 500},
                      CounterCase{"RatePromptCounter", "MainMenu", "ShowRateDialog", INT_MAX, "", INT_MAX},
                      CounterCase{"LevelButton", "LevelSelection", "CurrentLevel", 1,
                                  "call @LevelSelectionScript LevelSelectionScript LevelButtonClicked 2147483647",
                                  INT_MAX}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace menus_test
