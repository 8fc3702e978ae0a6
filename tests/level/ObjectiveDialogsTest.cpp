// The two objective dialogs on the real levels: the run waits behind them, and OK starts it:
// with the countdown in a timed level, without the time display in the untimed city level.
#include <optional>

#include "CityLevel.h"
#include "level/LevelManifest.h"

namespace game {
namespace {

struct SchemeCase {
  std::optional<int> controls;  // "Controls"; nullopt: never chosen
  bool wheel;                   // the wheel shows, not the left and right buttons
};

const SchemeCase kSchemes[] = {{std::nullopt, false}, {2, false}, {1, true}};

class ObjectiveDialogsTest : public CityLevel {
 protected:
  void SavePrefs(int mode, std::optional<int> controls) {
    Ok("pref clear");
    Ok("pref int SelectedMode " + std::to_string(mode));
    if (controls) Ok("pref int Controls " + std::to_string(*controls));
  }
  void ExpectScheme(bool wheel) {
    EXPECT_EQ(IsActive("HUD/Controls/Steering"), wheel);
    EXPECT_EQ(IsActive("HUD/Controls/LeftButton"), !wheel);
    EXPECT_EQ(IsActive("HUD/Controls/RightButton"), !wheel);
  }
};

TEST_F(ObjectiveDialogsTest, TheTimedLevelWaitsForOkThenCountsDownWithMeterAndNitroHidden) {
  for (const int mode : {1, 2}) {
    for (const SchemeCase& s : kSchemes) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", Controls " << (s.controls ? *s.controls : 0));
      SavePrefs(mode, s.controls);
      StartLevel("Level1");
      // Behind the dialog nothing runs: no controls, a still clock.
      Frames(120);
      EXPECT_TRUE(IsActive("HUD/ObjectiveDialog"));
      EXPECT_FALSE(IsActive("HUD/Controls"));
      const float limit = ManifestFor("Level1").limit;
      EXPECT_EQ(TextOf("HUD/timebar/TimeText"), ClockText(static_cast<int>(limit)));
      EXPECT_EQ(Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(), limit);
      EXPECT_FALSE(IsActive("HUD/nitrobutton"));  // put away under the dialog in both modes
      const int clicks = PlayCount("buttonclick");

      ConfirmObjective();
      EXPECT_EQ(PlayCount("buttonclick"), clicks + 1);
      EXPECT_FALSE(IsActive("HUD/ObjectiveDialog"));
      EXPECT_TRUE(IsActive("HUD/Controls"));
      ExpectScheme(s.wheel);
      EXPECT_FALSE(IsActive("HUD/Meter"));
      EXPECT_FALSE(IsActive("HUD/nitrobutton"));  // hidden in both modes until a pick-up
      EXPECT_TRUE(IsActive("HUD/timebar"));
      EXPECT_TRUE(Field("@GameplayScript", "GameplayScript", "check").get<bool>());
      EXPECT_TRUE(Field("@GameplayScript", "GameplayScript", "isGameStarted").get<bool>());
      Frames(30);
      EXPECT_NEAR(Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(), limit - 0.5f, 1e-3f);
      EXPECT_EQ(TextOf("HUD/timebar/TimeText"), ClockText(static_cast<int>(limit) - 1));
    }
  }
}

TEST_F(ObjectiveDialogsTest, TheUntimedLevelHidesTheTimeAndNeverEndsByTime) {
  for (const int mode : {1, 2}) {
    for (const SchemeCase& s : kSchemes) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", Controls " << (s.controls ? *s.controls : 0));
      SavePrefs(mode, s.controls);
      StartLevel("CityStuntMode");
      Frames(30);
      EXPECT_FALSE(IsActive("HUD/Controls"));
      EXPECT_FALSE(Field("@GameplayScript", "GameplayScript", "isGameStarted").get<bool>());

      ConfirmObjective();
      EXPECT_FALSE(IsActive("HUD/ObjectiveDialog"));
      ExpectScheme(s.wheel);
      EXPECT_FALSE(IsActive("HUD/timebar"));
      EXPECT_FALSE(IsActive("HUD/Meter"));
      // The nitro button stays as the level start left it: shown in the city mode only.
      EXPECT_EQ(IsActive("HUD/nitrobutton"), mode == 1);
      EXPECT_FALSE(Field("@GameplayScript", "GameplayScript", "check").get<bool>());
      EXPECT_TRUE(Field("@GameplayScript", "GameplayScript", "isGameStarted").get<bool>());

      // Even with the clock all but run out, time never ends the level.
      Ok("set-field @GameplayScript GameplayScript currentTime 0.5");
      Frames(180);
      EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
      EXPECT_EQ(Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(), 0.5f);
    }
  }
}

}  // namespace
}  // namespace game
