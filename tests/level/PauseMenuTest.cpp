// The pause menu on the real levels: both ways of pausing, Resume in the city and the stunt
// mode, the steering options saved for the next level, and Restart and Home leaving at full
// speed and full volume.
#include <algorithm>
#include <optional>
#include <vector>

#include "CityLevel.h"
#include "level/LevelManifest.h"
#include "level/PauseMenuScript.h"
#include "platform/core/Engine.h"

namespace game {
namespace {

class PauseMenuTest : public CityLevel {
 protected:
  /// Level 1 under way in `mode` with the saved scheme.
  void StartRun(int mode, std::optional<int> controls = std::nullopt) {
    Ok("pref clear");
    Ok("pref int SelectedMode " + std::to_string(mode));
    if (controls) Ok("pref int Controls " + std::to_string(*controls));
    EnterFromTheMenu();
    StartLevel("Level1");
    ConfirmObjective();
    Frames(30);
  }
  float Volume() { return Ok("state")["volume"].get<float>(); }
  float TimeScale() { return Ok("state")["timeScale"].get<float>(); }
  bool Paused() { return PauseMenuScript::isGamePaused; }
};

struct TickCase {
  std::optional<int> controls;
  bool buttonsTick;
  bool steeringTick;
};

TEST_F(PauseMenuTest, TheMenuStartsWithTheTickOfTheSavedScheme) {
  const TickCase cases[] = {
      {std::nullopt, true, false},  // never chosen: the buttons
      {2, true, false},
      {1, false, true},
      {7, true, false},  // a scheme the game does not know: as the dialog is drawn
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.controls ? *c.controls : 0);
    Ok("pref clear");
    if (c.controls) Ok("pref int Controls " + std::to_string(*c.controls));
    PauseMenuScript::isGamePaused = true;  // left over from an earlier level
    StartLevel("Level1");
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Object("HUD/pausedialouge/Panel/ButtonsOption/buttonsTick")->IsActiveSelf(), c.buttonsTick);
    EXPECT_EQ(Object("HUD/pausedialouge/Panel/SteeringOption/steeringTick")->IsActiveSelf(), c.steeringTick);
  }
}

struct PauseCase {
  const char* how;  // the pause operation
  bool hudPause;    // the level controller's HUD pause (mutes, hides the controls)
};

const PauseCase kPauses[] = {
    {"tap HUD/PauseButton", true},
    {"call HUD PauseMenuScript PauseButtonClicked", false},
};

TEST_F(PauseMenuTest, BothPausesFreezeTheLevelAndResumeBringsItBackInEachMode) {
  for (const PauseCase& p : kPauses) {
    for (const int mode : {1, 2}) {
      SCOPED_TRACE(testing::Message() << p.how << ", mode " << mode);
      StartRun(mode);
      const std::string shown = TextOf("HUD/timebar/TimeText");
      const int clicks = PlayCount("buttonclick");
      Ok(p.how);
      EXPECT_EQ(PlayCount("buttonclick"), clicks + 1);
      EXPECT_TRUE(IsActive("HUD/pausedialouge"));
      EXPECT_EQ(TimeScale(), 0.0f);
      EXPECT_EQ(Paused(), !p.hudPause);
      EXPECT_EQ(Volume(), p.hudPause ? 0.0f : 1.0f);
      EXPECT_EQ(IsActive("HUD/Controls"), !p.hudPause);
      // The level controller runs every frame, but the countdown holds.
      Frames(120);
      EXPECT_EQ(TextOf("HUD/timebar/TimeText"), shown);
      const float held = Field("@GameplayScript", "GameplayScript", "currentTime").get<float>();

      Ok("tap HUD/pausedialouge/Panel/ResumeButton");
      EXPECT_FALSE(IsActive("HUD/pausedialouge"));
      EXPECT_EQ(TimeScale(), 1.0f);
      EXPECT_EQ(Volume(), 1.0f);
      EXPECT_FALSE(Paused());
      EXPECT_TRUE(IsActive("HUD/Controls"));
      EXPECT_TRUE(IsActive("HUD/Controls/LeftButton"));  // the saved scheme: buttons
      EXPECT_FALSE(IsActive("HUD/Controls/Steering"));
      EXPECT_FALSE(IsActive("HUD/Meter"));
      // The city mode keeps its time display hidden; the stunt mode shows it again.
      EXPECT_EQ(IsActive("HUD/timebar"), mode == 2);
      Frames(60);
      EXPECT_NEAR(Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(), held - 1.0f, 1e-3f);
    }
  }
}

TEST_F(PauseMenuTest, TheSteeringOptionTakesEffectAtOnceAndIsKeptForTheNextLevel) {
  StartRun(2);
  Ok("tap HUD/PauseButton");
  Ok("tap HUD/pausedialouge/Panel/SteeringOption");
  // At once, with the dialog still open.
  EXPECT_EQ(engine::Preferences::GetInt("Controls"), 1);
  EXPECT_TRUE(IsActive("HUD/pausedialouge/Panel/SteeringOption/steeringTick"));
  EXPECT_FALSE(IsActive("HUD/pausedialouge/Panel/ButtonsOption/buttonsTick"));
  EXPECT_TRUE(Object("HUD/Controls/Steering")->IsActiveSelf());
  EXPECT_FALSE(Object("HUD/Controls/LeftButton")->IsActiveSelf());
  EXPECT_FALSE(Object("HUD/Controls/RightButton")->IsActiveSelf());
  Ok("tap HUD/pausedialouge/Panel/ResumeButton");
  EXPECT_TRUE(IsActive("HUD/Controls/Steering"));
  EXPECT_FALSE(IsActive("HUD/Controls/LeftButton"));
  EXPECT_FALSE(IsActive("HUD/Controls/RightButton"));

  // The next level starts with the wheel, and its pause menu ticks it.
  StartLevel("Level2");
  EXPECT_TRUE(Object("HUD/pausedialouge/Panel/SteeringOption/steeringTick")->IsActiveSelf());
  EXPECT_FALSE(Object("HUD/pausedialouge/Panel/ButtonsOption/buttonsTick")->IsActiveSelf());
  ConfirmObjective();
  EXPECT_TRUE(IsActive("HUD/Controls/Steering"));
  EXPECT_FALSE(IsActive("HUD/Controls/LeftButton"));

  // And back to the buttons.
  Ok("call HUD PauseMenuScript PauseButtonClicked");
  Ok("tap HUD/pausedialouge/Panel/ButtonsOption");
  EXPECT_EQ(engine::Preferences::GetInt("Controls"), 2);
  EXPECT_FALSE(Object("HUD/Controls/Steering")->IsActiveSelf());
  EXPECT_TRUE(Object("HUD/Controls/LeftButton")->IsActiveSelf());
  EXPECT_TRUE(Object("HUD/Controls/RightButton")->IsActiveSelf());
  EXPECT_TRUE(IsActive("HUD/pausedialouge/Panel/ButtonsOption/buttonsTick"));
  EXPECT_FALSE(IsActive("HUD/pausedialouge/Panel/SteeringOption/steeringTick"));
}

struct LeaveCase {
  const char* button;
  const char* scene;                  // where it leads
  std::vector<std::string> requests;  // what it asks of the ads, in order
};

TEST_F(PauseMenuTest, RestartAndHomeLeaveAtFullSpeedAndFullVolume) {
  const LeaveCase cases[] = {
      {"RestartButton", "Level1", {"interstitial requested"}},
      {"HomeButton", "MainMenu", {"hide banner", "ShowVexloAds"}},
  };
  for (const LeaveCase& c : cases) {
    for (const PauseCase& p : kPauses) {
      SCOPED_TRACE(testing::Message() << c.button << " after " << p.how);
      StartRun(2);
      Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput 1");
      Frames(120);  // the bus is on its way
      Ok(p.how);
      DrainLog();
      Ok(std::string("tap HUD/pausedialouge/Panel/") + c.button);
      EXPECT_TRUE(InOrder(DrainLog(), c.requests));
      EXPECT_FALSE(Paused());
      EXPECT_EQ(TimeScale(), 1.0f);
      EXPECT_EQ(Volume(), 1.0f);
      Frames(1);
      EXPECT_EQ(ActiveScene(), c.scene);
      if (std::string(c.scene) == "Level1") {
        // The same level from its start: the objective again, a full clock, the bus back.
        Frames(1);
        EXPECT_TRUE(IsActive("HUD/ObjectiveDialog"));
        EXPECT_EQ(Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(), ManifestFor("Level1").limit);
        EXPECT_LT(BusPosition().z, 20.0f);
      }
    }
  }
}

}  // namespace
}  // namespace game
