// The HUD and the keys follow what the player is doing, played on the real on-foot levels: on
// foot the bus's buttons and keys leave the bus alone while the timer and the pause stay; the
// exit button is the bus's, at the police check only; the stop-car guide leads to the officer;
// no button lies over a dialog; boarding brings back the bus's own speed meter.
#include <algorithm>
#include <cmath>

#include "city/OnFootLevel.h"
#include "level/GameplayScript.h"
#include "platform/packages/pathfollower/PathFollower.h"
#include "state/PlayRun.h"

using namespace engine;

namespace game {
namespace {

const engine::Vec3 kFinePoint{7.0f, 0.0f, 132.0f};

class OnFootControlsTest : public OnFootLevel {
 protected:
  /// Starts level `level` (stunt mode) with the objective confirmed.
  void BeginLevel(int level) {
    Ok("pref clear");
    Ok("pref int SelectedMode 2");
    Ok("pref int CurrentLevel " + std::to_string(level));
    Ok("pref int totalLevels " + std::to_string(level));
    StartLevel("Level" + std::to_string(level));
    ConfirmObjective();
    Frames(5);
  }
  /// The operations of the buttons on screen now.
  std::vector<std::string> ButtonOps() {
    std::vector<std::string> ops;
    const Json reply = Ok("buttons");
    for (const Json& b : reply["buttons"]) ops.push_back(b["op"].get<std::string>());
    return ops;
  }
  bool Offers(const std::string& op) {
    const auto ops = ButtonOps();
    return std::find(ops.begin(), ops.end(), op) != ops.end();
  }
  bool WalkIntoTheFinePoint() {
    for (int i = 0; i < 3600; ++i) {
      const Vec3 to = kFinePoint - WalkerPosition();
      WalkTowards({to.x, 0.0f, to.z}, 1);
      if (IsActive("OnFootHUD/challandialouge")) {
        Lift();
        return true;
      }
    }
    Lift();
    return false;
  }
  float TimeLeft() { return Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(); }
};

TEST_F(OnFootControlsTest, OnFootTheBusButtonsGoWhileTheTimerAndThePauseStay) {
  for (const char* level : {"Level3", "Level5"}) {
    SCOPED_TRACE(level);
    StartEngine();
    Begin(level);
    Ok("pref int CameraView 0");
    if (std::string(level) == "Level3") {
      StopAtThePoliceCheck();
    } else {
      Ok("call @ExitCarScript ExitCarScript ExitCarClicked");
      Frames(1);
    }
    Frames(2);
    ASSERT_TRUE(IsActive("Player"));
    EXPECT_EQ(PlayRun::Current()->GetActivity(), PlayerActivity::OnFoot);
    for (const char* op : {"CameraViewButton.Next", "HornButton.Sound", "VehicleStandardInput.ResetCar",
                           "ExitCarScript.ExitCarClicked"}) {
      EXPECT_FALSE(Offers(op)) << op << " on foot";
    }
    EXPECT_FALSE(IsActive("HUD/Controls"));
    EXPECT_FALSE(IsActive("HUD/nitrobutton"));
    EXPECT_TRUE(IsActive("HUD/PauseButton"));
    EXPECT_TRUE(IsActive("HUD/timebar"));
    const float left = TimeLeft();
    Seconds(1.0f);
    EXPECT_NEAR(left - TimeLeft(), 1.0f, 0.05f) << "the clock runs on foot";
    EXPECT_EQ(TextOf("HUD/timebar/TimeText"), GameplayScript::ToMinuteSeconds(TimeLeft()));

    // The bus's keys and buttons leave the frozen bus alone: the view stays, the bus stays put.
    const Vec3 bus = BusPosition();
    Ok("call @CameraViewButton CameraViewButton Next");
    Ok("call @CameraViewButton CameraViewButton Next");
    Ok("key press Return");
    Ok("call #VehicleInput VehicleStandardInput ResetCar");
    Frames(10);
    EXPECT_EQ(engine::Preferences::GetInt("CameraView"), 0);
    EXPECT_LT(glm::length(BusPosition() - bus), 0.01f) << "reset moved the bus the walker left";
  }
}

TEST_F(OnFootControlsTest, OnFootPPausesAndResumes) {
  Begin("Level3");
  StopAtThePoliceCheck();
  Frames(2);
  Ok("key press P");
  Frames(1);
  EXPECT_TRUE(IsActive("HUD/pausedialouge"));
  EXPECT_FLOAT_EQ(Ok("state")["timeScale"].get<float>(), 0.0f);
  EXPECT_EQ(PlayRun::Current()->GetActivity(), PlayerActivity::Paused);
  const float left = TimeLeft();
  Frames(30);
  EXPECT_EQ(TimeLeft(), left);
  Ok("key press P");
  Frames(2);
  EXPECT_FALSE(IsActive("HUD/pausedialouge"));
  EXPECT_FLOAT_EQ(Ok("state")["timeScale"].get<float>(), 1.0f);
  // Back on foot: the walker's controls, the pause and the timer, not the bus's.
  EXPECT_EQ(PlayRun::Current()->GetActivity(), PlayerActivity::OnFoot);
  EXPECT_TRUE(IsActive("OnFootHUD/Joystick"));
  EXPECT_TRUE(IsActive("HUD/PauseButton"));
  EXPECT_TRUE(IsActive("HUD/timebar"));
  EXPECT_FALSE(IsActive("HUD/Controls"));
  EXPECT_FALSE(IsActive("HUD/cameraviewbutton"));
  Seconds(1.0f);
  EXPECT_LT(TimeLeft(), left - 0.9f);
}

// The police check offers the exit to the bus, not to a car driving through it nor to the walker.
TEST_F(OnFootControlsTest, OnlyTheBusAtThePoliceCheckOffersTheExit) {
  Begin("Level3");
  const Vec3 check = Object("PoliceCheck")->GetTransform().GetPosition();
  // A traffic car through the check (its mover stopped so that it stays there).
  engine::GameObject* car = Object("Traffic/Car01");
  car->GetComponent<engine::PathFollower>()->SetEnabled(false);
  for (float dz : {-6.0f, -3.0f, 0.0f, 3.0f}) {
    car->GetTransform().SetPosition({check.x, 0.0f, check.z + dz});
    Frames(2);
  }
  EXPECT_FALSE(IsActive("OnFootHUD/exitCarButton")) << "a car raised the exit 176 m from the bus";
  car->GetTransform().SetPosition({-200.0f, 0.0f, -200.0f});
  Frames(2);

  StopAtThePoliceCheck();
  Frames(2);
  EXPECT_FALSE(IsActive("OnFootHUD/exitCarButton"));
  // The walker through the check: no exit button for one already out.
  for (float dz : {-6.0f, -3.0f, 0.0f, 3.0f}) {
    PlaceWalker({check.x, 0.05f, check.z + dz});
    Frames(3);
    EXPECT_FALSE(IsActive("OnFootHUD/exitCarButton"));
    EXPECT_FALSE(Offers("ExitCarScript.ExitCarClicked"));
  }
}

// A car that stops behind the bus far from the check: its guide points the walker at the
// officer, from wherever he stands.
TEST_F(OnFootControlsTest, TheStopCarGuideLeadsToTheOfficer) {
  Begin("Level3");
  PlaceBus({3, 0, 10});
  ASSERT_GT(UntilActive("TrafficCanvas/StopCarButton", 60), 0.0);
  const std::string car = Field("@TrafficStop", "TrafficStop", "TrafficCar").get<std::string>();
  Ok("tap TrafficCanvas/StopCarButton");
  Frames(2);
  const std::string arrow = car + "/parking pathParent/Guide/Quad";
  ASSERT_TRUE(IsActive(arrow));
  for (int step = 0; step < 3; ++step) {
    const Vec3 walker = WalkerPosition();
    const Vec3 at = Object(arrow)->GetTransform().GetPosition();
    const Vec2 toArrow = glm::normalize(Vec2{at.x - walker.x, at.z - walker.z});
    const Vec2 toOfficer = glm::normalize(Vec2{kFinePoint.x - walker.x, kFinePoint.z - walker.z});
    EXPECT_GT(glm::dot(toArrow, toOfficer), 0.95f) << "the guide points away from the officer";
    EXPECT_LT(glm::length(Vec2{kFinePoint.x - at.x, kFinePoint.z - at.z}),
              glm::length(Vec2{kFinePoint.x - walker.x, kFinePoint.z - walker.z}));
    // The arrow itself lies along the way (the quad's long side).
    const Vec3 along = Object(arrow)->GetTransform().GetUp();
    EXPECT_GT(std::abs(glm::dot(glm::normalize(Vec2{along.x, along.z}), toOfficer)), 0.95f);
    WalkTowards({1, 0, 0.3f}, 40);
    Lift();
  }
  // Following the guide reaches the officer in time.
  ASSERT_TRUE(WalkIntoTheFinePoint());
  EXPECT_GT(TimeLeft(), 0.0f);
}

// A car waiting behind the frozen bus keeps its stop button for the driver only: not on foot,
// not over the fine or the dance dialog.
TEST_F(OnFootControlsTest, NoButtonOfTheHudLiesOverTheDialogs) {
  Begin("Level3");
  PlaceBus({3, 0, 117});
  ASSERT_GT(UntilActive("TrafficCanvas/StopCarButton", 60), 0.0);
  ASSERT_GT(UntilActive("OnFootHUD/exitCarButton", 3), 0.0);
  Ok("tap OnFootHUD/exitCarButton");
  Frames(2);
  EXPECT_FALSE(Offers("TrafficStop.StopCarClicked")) << "stop car on foot";
  ASSERT_TRUE(WalkIntoTheFinePoint());
  Frames(2);
  auto onlyDialog = [&](const std::string& dialog) {
    const Json reply = Ok("buttons");
    ASSERT_FALSE(reply["buttons"].empty());
    for (const Json& b : reply["buttons"]) {
      const std::string path = b["path"].get<std::string>();
      EXPECT_EQ(path.rfind(dialog, 0), 0u) << path << " over " << dialog;
    }
  };
  onlyDialog("OnFootHUD/challandialouge");
  Ok("tap OnFootHUD/challandialouge/Panel/OkButton");
  ASSERT_GT(UntilActive("OnFootHUD/DanceDialog", 3), 0.0);
  Frames(2);
  onlyDialog("OnFootHUD/DanceDialog");
}

// Getting out and back in shows the bus's speed meter again, never the start's distance panel.
TEST_F(OnFootControlsTest, BoardingBringsBackTheSpeedMeterNotTheDistancePanel) {
  for (int level : {3, 5, 15, 18, 30, 33}) {
    SCOPED_TRACE(testing::Message() << "Level" << level);
    StartEngine();
    BeginLevel(level);
    ASSERT_FALSE(IsActive("HUD/Meter"));
    ASSERT_TRUE(IsActive("HUD/Controls/SpeedMeter"));
    Ok("call @ExitCarScript ExitCarScript ExitCarClicked");
    Frames(2);
    EXPECT_FALSE(IsActive("HUD/Controls/SpeedMeter"));
    Ok("call @PlayerSitInCar PlayerSitInCar EnterButtonClicked");
    Frames(2);
    EXPECT_FALSE(IsActive("HUD/Meter")) << "DISTANCE 0 m after boarding";
    EXPECT_TRUE(IsActive("HUD/Controls/SpeedMeter"));
    EXPECT_EQ(PlayRun::Current()->GetActivity(), PlayerActivity::Driving);
    EXPECT_TRUE(Offers("CameraViewButton.Next"));
    EXPECT_TRUE(Offers("HornButton.Sound"));
  }
}

// The valet's final bay counts only after the key is handed over: reversing from the start into
// it (it lies 20 to 30 m behind the bus in two levels), or parking there first, wins nothing.
TEST_F(OnFootControlsTest, TheValetsFinalBayCountsOnlyAfterTheHandOver) {
  for (int level : {5, 18, 33}) {
    SCOPED_TRACE(testing::Message() << "Level" << level);
    StartEngine();
    BeginLevel(level);
    Ok("down HUD/Controls/Brake");
    Seconds(5.0f);
    Ok("up HUD/Controls/Brake");
    Seconds(8.0f);
    EXPECT_FALSE(IsActive("HUD/GameCompleteDialog")) << "won by reversing";
    PlaceBus(Object("FinalBay")->GetTransform().GetPosition());
    Seconds(9.0f);
    EXPECT_FALSE(IsActive("HUD/GameCompleteDialog")) << "won in the final bay without the hand-over";
    EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 0);
  }
}

}  // namespace
}  // namespace game
