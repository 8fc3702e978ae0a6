// The level controller, played on the real play scene through the automation interface: the
// level start by mode, the controls by steering scheme, the countdown and its single loss,
// the won-level arithmetic, the pause button and the delayed results.
#include <cmath>
#include <limits>
#include <optional>

#include <gmock/gmock.h>

#include "PlayTestLevel.h"
#include "level/GameplayScript.h"
#include "level/PauseMenuScript.h"
#include "platform/core/Time.h"

using namespace engine;

namespace game {
namespace {

using engine::Json;

// ---- Time label -------------------------------------------------------------------------------

struct TimeCase {
  float seconds;
  const char* shown;
};

TEST(ToMinuteSecondsTest, FormatsWholeSecondsAsMinutesAndTwoDigitSeconds) {
  const float kInfinity = std::numeric_limits<float>::infinity();
  const TimeCase cases[] = {
      {125.7f, "2 : 05"},
      {59.9f, "0 : 59"},
      {600.0f, "10 : 00"},
      {0.0f, "0 : 00"},
      {9.99f, "0 : 09"},
      {10.0f, "0 : 10"},
      {0.999f, "0 : 00"},
      {60.0f, "1 : 00"},
      {61.5f, "1 : 01"},
      {89.98f, "1 : 29"},
      {3599.9f, "59 : 59"},
      {3600.0f, "60 : 00"},
      {6000.0f, "100 : 00"},
      // The last frame of a countdown overshoots a little: it still reads no time left.
      {-0.01f, "0 : 00"},
      {-0.99f, "0 : 00"},
      // Further below zero, or not a number, the label never shows a garbled negative time.
      {-1.0f, "0 : 00"},
      {-65.0f, "0 : 00"},
      {std::nanf(""), "0 : 00"},
      {-kInfinity, "0 : 00"},
      // Far beyond any level's limit the value is capped instead of overflowing.
      {1e12f, "35791394 : 07"},
      {kInfinity, "35791394 : 07"},
  };
  for (const TimeCase& c : cases) {
    EXPECT_EQ(GameplayScript::ToMinuteSeconds(c.seconds), c.shown) << c.seconds;
  }
}

// ---- Level start ------------------------------------------------------------------------------

struct ModeCase {
  std::optional<int> selectedMode;  // nullopt: never chosen
  bool buttonActiveBefore;          // as the scene has it
  bool buttonActive;
  bool barActive;
};

TEST_F(PlayTestLevel, LevelStartShowsTheNitroButtonByMode) {
  const ModeCase cases[] = {
      {1, false, false, false},            // city: bar hidden, button put away under the objective
      {1, true, false, false},             //
      {2, true, false, true},              // stunt: button hidden, bar left alone
      {std::nullopt, false, false, true},  // no mode chosen: both as the scene has them
      {std::nullopt, true, true, true},    //
      {0, false, false, true},             //
      {3, false, false, true},             // a mode the game does not know takes no branch
      {-1, true, true, true},              //
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "SelectedMode " << (c.selectedMode ? std::to_string(*c.selectedMode) : "missing")
                                    << ", button active before " << c.buttonActiveBefore);
    Ok("pref clear");
    if (c.selectedMode) Ok("pref int SelectedMode " + std::to_string(*c.selectedMode));
    Load("PlayTest");
    Object("HUD/nitrobutton")->SetActive(c.buttonActiveBefore);
    Frames(1);
    EXPECT_EQ(IsActive("HUD/nitrobutton"), c.buttonActive);
    EXPECT_EQ(IsActive("HUD/nitrobar"), c.barActive);
    EXPECT_TRUE(DrainErrors().empty());
  }
  // The city mode's button comes and goes with the other controls.
  Ok("pref int SelectedMode 1");
  Load("PlayTest");
  Frames(1);
  Ok("call @GameplayScript GameplayScript ShowGameButtons");
  EXPECT_TRUE(IsActive("HUD/nitrobutton"));
  Ok("call @GameplayScript GameplayScript HideGameButtons");
  EXPECT_FALSE(IsActive("HUD/nitrobutton"));
}

TEST_F(PlayTestLevel, LevelStartWaitsWithTheControlsHiddenAndTheFlagsCleared) {
  GameplayScript::isGameStarted = true;  // left over from a run in another scene
  GameplayScript::isGameComplete = true;
  PauseMenuScript::isGamePaused = true;
  Ok("pref int Controls 1");
  Load("PlayTest");
  engine::Time::SetTimeScale(0.5f);  // a stunt fail slowed the last level down
  Frames(1);

  EXPECT_EQ(Field("isGameStarted"), false);
  EXPECT_EQ(Field("isGameComplete"), false);
  EXPECT_EQ(Ok("field @PauseMenuScript PauseMenuScript isGamePaused")["value"], false);
  EXPECT_EQ(Ok("state")["timeScale"], 1.0);
  EXPECT_FLOAT_EQ(CurrentTime(), 90.0f);
  const Json buttons = Field("GameButtons");
  ASSERT_GE(buttons.size(), 3u);
  for (const Json& path : buttons) EXPECT_FALSE(IsActive(path.get<std::string>())) << path;
  EXPECT_TRUE(IsActive("HUD/ObjectiveDialog"));
  const Json shown = Ok("buttons");
  for (const Json& button : shown["buttons"]) {
    EXPECT_NE(button["op"], "GameplayScript.pausebuttonclicked") << "the run cannot be paused before it starts";
  }

  // Without the objective confirmed, time stands still.
  const std::string label = TimeLabel();
  Seconds(2.0f);
  EXPECT_FLOAT_EQ(CurrentTime(), 90.0f);
  EXPECT_EQ(TimeLabel(), label);
}

TEST_F(PlayTestLevel, InstanceIsTheSceneControllerAndDoesNotOutliveItsScene) {
  StartLevel();
  EXPECT_EQ(Field("instance"), "LevelController");
  EXPECT_EQ(Ok("get @GameplayScript.instance")["name"], "LevelController");
  EXPECT_EQ(GameplayScript::instance, Object("LevelController")->GetComponent<GameplayScript>());
  Load("Splash");
  EXPECT_EQ(GameplayScript::instance, nullptr);
  // The class-wide flags keep their values while a menu scene is shown.
  GameplayScript::isGameComplete = true;
  Frames(1);
  EXPECT_TRUE(GameplayScript::isGameComplete);
}

// ---- Controls by steering scheme ------------------------------------------------------------------

struct ControlsCase {
  std::optional<int> controls;  // nullopt: never chosen
  bool left, right, steering;
};

TEST_F(PlayTestLevel, ShowGameButtonsShowsTheSavedSteeringScheme) {
  const ControlsCase cases[] = {
      {std::nullopt, true, true, false},  // first run: the left and right buttons
      {2, true, true, false},
      {1, false, false, true},  // the steering wheel
      {0, true, true, true},    // a scheme the game does not know: everything stays shown
      {3, true, true, true},
  };
  for (const ControlsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "Controls " << (c.controls ? std::to_string(*c.controls) : "missing"));
    Ok("pref clear");
    if (c.controls) Ok("pref int Controls " + std::to_string(*c.controls));
    StartLevel();
    Ok("call @GameplayScript GameplayScript ShowGameButtons");
    EXPECT_EQ(IsActive("@GameplayScript.GameButtons[0]"), c.left);
    EXPECT_EQ(IsActive("@GameplayScript.GameButtons[1]"), c.right);
    EXPECT_EQ(IsActive("@GameplayScript.GameButtons[2]"), c.steering);
    EXPECT_EQ(Ok("get @GameplayScript.GameButtons[0]")["name"], "LeftButton");
    EXPECT_EQ(Ok("get @GameplayScript.GameButtons[2]")["name"], "Steering");
    // The rest of the HUD controls come with either scheme.
    for (const char* other : {"HUD/Controls", "HUD/PauseButton", "HUD/timebar", "HUD/Meter"}) {
      EXPECT_TRUE(IsActive(other)) << other;
    }
    Ok("call @GameplayScript GameplayScript HideGameButtons");
    for (const Json& path : Field("GameButtons")) EXPECT_FALSE(IsActive(path.get<std::string>())) << path;
  }
}

// ---- Countdown ------------------------------------------------------------------------------------

TEST_F(PlayTestLevel, CountdownShowsTheTimeLeftAndEndsTheRunOnceWhenItRunsOut) {
  StartLevel();
  ASSERT_TRUE(Sound("GPSound").IsPlaying());
  ConfirmTimedObjective();
  Frames(1);
  EXPECT_EQ(TimeLabel(), "1 : 29");
  Seconds(0.9f);
  EXPECT_EQ(TimeLabel(), "1 : 29");

  Ok("until-field @GameplayScript GameplayScript currentTime <= 9.5 100");
  EXPECT_GT(CurrentTime(), 9.45f);
  EXPECT_EQ(TimeLabel(), "0 : 09");

  // The frame in which the time reaches zero shows it; the run ends on the next one.
  Ok("until-field @GameplayScript GameplayScript currentTime <= 0 15");
  EXPECT_EQ(TimeLabel(), "0 : 00");
  EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
  EXPECT_EQ(Sound("LevelFailsound").GetPlayCount(), 0);
  Frames(1);
  EXPECT_TRUE(IsActive("HUD/GameFailDialog"));
  EXPECT_EQ(Field("isGameComplete"), true);
  EXPECT_FALSE(Sound("GPSound").IsPlaying());
  EXPECT_EQ(Sound("LevelFailsound").GetPlayCount(), 1);
  EXPECT_EQ(Sound("LevelCompleteSound").GetPlayCount(), 0);
  for (const Json& path : Field("GameButtons")) EXPECT_FALSE(IsActive(path.get<std::string>())) << path;

  // Nothing more happens however long the dialog stays open; a loss changes no saved value.
  Seconds(3.0f);
  EXPECT_EQ(Sound("LevelFailsound").GetPlayCount(), 1);
  EXPECT_FALSE(IsActive("HUD/GameCompleteDialog"));
  EXPECT_EQ(Ok("pref get UserCash")["value"], nullptr);
  EXPECT_EQ(Ok("pref get totalLevels")["value"], nullptr);
  EXPECT_EQ(Ok("state")["timeScale"], 1.0);
  EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(PlayTestLevel, CountdownNeedsBothTheStartedRunAndTheTimedObjective) {
  struct Case {
    bool check, started;
  };
  for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << "check " << c.check << ", started " << c.started);
    StartLevel();
    Ok("set-field @GameplayScript GameplayScript currentTime 0.5");
    Ok(std::string("set-field @GameplayScript GameplayScript check ") + (c.check ? "true" : "false"));
    Ok(std::string("set-field @GameplayScript GameplayScript isGameStarted ") + (c.started ? "true" : "false"));
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(CurrentTime(), 0.5f);
    EXPECT_FALSE(IsActive("HUD/GameFailDialog")) << "an untimed level never ends by time";
  }
}

TEST_F(PlayTestLevel, PauseMenuFlagHoldsTheLabelAndKeepsTimeFromEndingTheRun) {
  StartLevel();
  ConfirmTimedObjective();
  Seconds(0.5f);
  Ok("set-field @PauseMenuScript PauseMenuScript isGamePaused true");
  const std::string label = TimeLabel();
  const float left = CurrentTime();
  Seconds(2.0f);
  EXPECT_EQ(TimeLabel(), label);
  EXPECT_FLOAT_EQ(CurrentTime(), left);

  Ok("set-field @GameplayScript GameplayScript currentTime 0");
  Seconds(1.0f);
  EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
  Ok("set-field @PauseMenuScript PauseMenuScript isGamePaused false");
  Frames(1);
  EXPECT_TRUE(IsActive("HUD/GameFailDialog"));
  EXPECT_EQ(Sound("LevelFailsound").GetPlayCount(), 1);
}

// ---- Level won --------------------------------------------------------------------------------------

struct WonCase {
  const char* what;
  std::optional<int> totalLevels, currentLevel, userCash;  // before; nullopt: missing
  int wins;
  int cashAfter, totalLevelsAfter;
  const char* reward;
};

TEST_F(PlayTestLevel, LevelWonPaysTheRewardAndOpensTheNextLevel) {
  const WonCase cases[] = {
      {"first run", std::nullopt, std::nullopt, std::nullopt, 1, 500, 2, "500"},
      {"highest open level", 4, 4, 0, 1, 2000, 5, "2000"},
      {"an earlier level opens nothing", 5, 2, 700, 1, 1700, 5, "1000"},
      {"a second completion pays nothing more", 3, 3, 1000, 2, 2500, 4, "1500"},
      {"the last level of the list", 45, 45, 10, 1, 22510, 46, "22500"},
      {"cash near the int limit saturates instead of wrapping", 1, 10, 2147483000, 1, 2147483647, 1, "5000"},
  };
  for (const WonCase& c : cases) {
    SCOPED_TRACE(c.what);
    Ok("pref clear");
    if (c.totalLevels) Ok("pref int totalLevels " + std::to_string(*c.totalLevels));
    if (c.currentLevel) Ok("pref int CurrentLevel " + std::to_string(*c.currentLevel));
    if (c.userCash) Ok("pref int UserCash " + std::to_string(*c.userCash));
    StartLevel();
    ConfirmTimedObjective();
    Object("HUD/completeText")->SetActive(true);  // the stunt finish shows its banner first
    Frames(10);
    for (int i = 0; i < c.wins; ++i) Ok("call @GameplayScript GameplayScript ShowGameComplete");

    EXPECT_EQ(Ok("pref get UserCash")["value"], c.cashAfter);
    EXPECT_EQ(Ok("pref get totalLevels")["value"], c.totalLevelsAfter);
    EXPECT_EQ(Ok("get HUD/GameCompleteDialog/Panel/RewardText")["text"], c.reward);
    EXPECT_TRUE(IsActive("HUD/GameCompleteDialog"));
    EXPECT_FALSE(IsActive("HUD/completeText"));
    EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
    EXPECT_EQ(Field("isGameComplete"), true);
    for (const Json& path : Field("GameButtons")) EXPECT_FALSE(IsActive(path.get<std::string>())) << path;
    EXPECT_FALSE(Sound("GPSound").IsPlaying());
    EXPECT_EQ(Sound("LevelCompleteSound").GetPlayCount(), 1);
    // The scene keeps running behind the dialog, and the countdown no longer ends the run.
    EXPECT_EQ(Ok("state")["timeScale"], 1.0);
    Ok("set-field @GameplayScript GameplayScript currentTime 0");
    Frames(2);
    EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
    EXPECT_TRUE(DrainErrors().empty());
  }
}

// The first result stands: a mission that completes after the time ran out neither pays nor
// opens the won dialog over the lost one.
TEST_F(PlayTestLevel, AMissionThatCompletesAfterTheTimeRanOutNeitherPaysNorWins) {
  Ok("pref int CurrentLevel 2");
  Ok("pref int totalLevels 2");
  StartLevel();
  ConfirmTimedObjective();
  Ok("set-field @GameplayScript GameplayScript currentTime 0.01");
  Frames(3);
  ASSERT_TRUE(IsActive("HUD/GameFailDialog"));
  Ok("call @GameplayScript GameplayScript ShowGameComplete");
  EXPECT_FALSE(IsActive("HUD/GameCompleteDialog"));
  EXPECT_TRUE(IsActive("HUD/GameFailDialog"));
  EXPECT_EQ(Ok("pref get UserCash")["value"], nullptr);
  EXPECT_EQ(Ok("pref get totalLevels")["value"], 2);
}

// ---- Delayed results ------------------------------------------------------------------------------

struct DelayCase {
  const char* op;
  float timeScale;
  const char* dialog;
  float realSeconds;  // until the dialog opens
};

TEST_F(PlayTestLevel, DelayedResultsOpenAfterOneAndAHalfSecondsOfGameTime) {
  const DelayCase cases[] = {
      {"ShowAdGamefail", 0.5f, "HUD/GameFailDialog", 3.0f},  // after a stunt fail slowed time down
      {"ShowAdGamefail", 1.0f, "HUD/GameFailDialog", 1.5f},
      {"ShowAdGameComplete", 1.0f, "HUD/GameCompleteDialog", 1.5f},
      {"ShowAdGameComplete", 0.2f, "HUD/GameCompleteDialog", 7.5f},  // during the stunt slow motion
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << " at time scale " << c.timeScale);
    Ok("pref clear");
    StartLevel();
    ConfirmTimedObjective();
    engine::Time::SetTimeScale(c.timeScale);
    Ok(std::string("call @GameplayScript GameplayScript ") + c.op);
    Seconds(c.realSeconds - 0.1f);
    EXPECT_FALSE(IsActive(c.dialog));
    Seconds(0.2f);
    EXPECT_TRUE(IsActive(c.dialog));
    EXPECT_EQ(Ok("state")["timeScale"], c.timeScale) << "a result leaves the time scale as it is";
  }
}

TEST_F(PlayTestLevel, APendingResultEndsWithItsScene) {
  StartLevel();
  Ok("call @GameplayScript GameplayScript ShowAdGameComplete");
  Seconds(0.5f);
  Load("PlayTest");  // a restart
  Seconds(2.0f);
  EXPECT_FALSE(IsActive("HUD/GameCompleteDialog"));
  EXPECT_EQ(Ok("pref get UserCash")["value"], nullptr);
}

// ---- HUD pause --------------------------------------------------------------------------------------

TEST_F(PlayTestLevel, PauseButtonMutesFreezesAndOpensThePauseDialog) {
  StartLevel();
  ConfirmTimedObjective();
  Seconds(1.0f);
  const Json tap = Ok("tap op:GameplayScript.pausebuttonclicked");
  EXPECT_EQ(tap["hit"], "HUD/PauseButton");

  const Json state = Ok("state");
  EXPECT_EQ(state["volume"], 0.0);
  EXPECT_EQ(state["timeScale"], 0.0);
  EXPECT_TRUE(IsActive("HUD/pausedialouge"));
  EXPECT_EQ(Sound("buttonclick").GetPlayCount(), 1);
  for (const Json& path : Field("GameButtons")) EXPECT_FALSE(IsActive(path.get<std::string>())) << path;
  // This pause leaves the pause menu's flag alone: the frozen clock holds the countdown.
  EXPECT_EQ(Ok("field @PauseMenuScript PauseMenuScript isGamePaused")["value"], false);
  const std::string label = TimeLabel();
  const float left = CurrentTime();
  Seconds(2.0f);
  EXPECT_EQ(TimeLabel(), label);
  EXPECT_FLOAT_EQ(CurrentTime(), left);
  EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
  // The dialog is on top: the pause button's place no longer reaches the pause button.
  EXPECT_NE(Ok("tap HUD/PauseButton")["hit"], "HUD/PauseButton");
}

// ---- Nitro button and ads ----------------------------------------------------------------------------

TEST_F(PlayTestLevel, NitroButtonPlaysItsSoundWhileHeld) {
  Ok("pref int SelectedMode 1");
  StartLevel();
  ConfirmTimedObjective();
  ASSERT_TRUE(IsActive("HUD/nitrobutton"));
  EXPECT_EQ(Ok("down HUD/nitrobutton")["hit"], "HUD/nitrobutton");
  EXPECT_TRUE(Sound("nitrobuttonsound").IsPlaying());
  Seconds(0.5f);
  EXPECT_TRUE(Sound("nitrobuttonsound").IsPlaying());
  Ok("up HUD/nitrobutton");
  EXPECT_FALSE(Sound("nitrobuttonsound").IsPlaying());
  EXPECT_EQ(Sound("nitrobuttonsound").GetPlayCount(), 1);
  // A scene without a nitro boost on its bus takes the press, and says once what is missing.
  Ok("down HUD/nitrobutton");
  Ok("up HUD/nitrobutton");
  EXPECT_EQ(DrainErrors(), std::vector<std::string>{"GameplayScript: no active component VehicleNitro in the scene"});
}

TEST_F(PlayTestLevel, AdRequestsGoThroughTheFacadeAndAMissingFacadeIsNoError) {
  auto infoLines = [] {
    std::vector<std::string> lines;
    for (const auto& line : engine::Log::Drain()) {
      EXPECT_EQ(line.level, engine::LogLine::Level::Info) << line.text;
      lines.push_back(line.text);
    }
    return lines;
  };
  Load("PlayTest");
  EXPECT_THAT(infoLines(), testing::Contains("AdsController: banner requested at the top left"));
  Frames(1);
  Ok("call @GameplayScript GameplayScript ShowAd");
  EXPECT_THAT(infoLines(), testing::Contains("AdsController: interstitial requested"));

  engine::GameObject::Destroy(Object("AdsController"));
  Frames(1);
  Ok("call @GameplayScript GameplayScript ShowAd");
  EXPECT_THAT(infoLines(), testing::Not(testing::Contains("AdsController: interstitial requested")));
}

}  // namespace
}  // namespace game
