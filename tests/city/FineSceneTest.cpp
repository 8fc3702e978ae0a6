// The fine scene of the real third level: getting out of the bus beside the police check and
// back in (bus 3 and bus 12, both steering schemes), the fine point that stops the walker the
// moment he reaches it, the fine dialog, and the dance offer whose answer ends the level 18 s
// (yes, dancing from 1 s after it) or 2 s (no) later.
#include <cmath>

#include "city/OnFootLevel.h"
#include "level/CameraViewScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animator.h"

using namespace engine;

namespace game {
namespace {

class FineSceneTest : public OnFootLevel {
 protected:
  /// Walks the driver into the fine point with the stick; returns after the frame the fine
  /// dialog opened (false when it never did).
  bool WalkIntoTheFinePoint() {
    const Vec3 target{7.0f, 0.0f, 132.0f};
    for (int i = 0; i < 600; ++i) {
      const Vec3 to = target - WalkerPosition();
      WalkTowards({to.x, 0.0f, to.z}, 1);
      if (IsActive("OnFootHUD/challandialouge")) return true;
    }
    return false;
  }
  void ConfirmTheFine() {
    Lift();
    Ok("tap OnFootHUD/challandialouge/Panel/OkButton");
  }
  bool AllBusesFrozen(bool frozen) {
    for (int n = 1; n <= 16; ++n) {
      if (Bus(n)->GetComponent<engine::Rigidbody>()->IsKinematic() != frozen) return false;
    }
    return true;
  }
};

struct LeaveCase {
  int bus;
  int controls;  // 1 the steering wheel, 2 the left and right buttons
};

TEST_F(FineSceneTest, LeavingTheBusAndBoardingAgainForABusOfTheFirstFourAndABoughtOne) {
  for (const LeaveCase c : {LeaveCase{3, 2}, LeaveCase{12, 1}}) {
    SCOPED_TRACE(testing::Message() << "bus " << c.bus);
    StartEngine();
    Begin("Level3", c.bus, c.controls);
    EXPECT_FALSE(IsActive("OnFootHUD/exitCarButton")) << "no way out before the police check";
    StopAtThePoliceCheck(c.bus);

    char door[40];
    std::snprintf(door, sizeof door, "Cars/Bus%02d/DoorSpot", c.bus);
    EXPECT_LT(glm::length(WalkerPosition() - Object(door)->GetTransform().GetPosition()), 0.05f);
    EXPECT_EQ(CameraTarget(), "Player/PlayerCom");
    EXPECT_FALSE(Camera()->followVelocity);
    EXPECT_FALSE(IsActive("HUD/Meter"));
    EXPECT_FALSE(IsActive("HUD/Controls"));
    EXPECT_FALSE(IsActive("OnFootHUD/exitCarButton"));
    EXPECT_TRUE(IsActive("OnFootHUD/Joystick"));
    EXPECT_TRUE(AllBusesFrozen(true));
    EXPECT_TRUE(IsActive("FineGuide"));

    // A step towards the bus brings its side within reach: the enter button shows.
    Frames(20);
    EXPECT_FALSE(IsActive("OnFootHUD/enterCarButton"));
    WalkTowards({-1, 0, 0}, 40, 0.6f);
    Lift();
    Frames(2);
    ASSERT_TRUE(IsActive("OnFootHUD/enterCarButton"));
    Ok("tap op:PlayerSitInCar.EnterButtonClicked");
    Frames(1);

    char com[40];
    std::snprintf(com, sizeof com, "Cars/Bus%02d/CameraPoint", c.bus);
    EXPECT_EQ(CameraTarget(), com);
    EXPECT_TRUE(Camera()->followVelocity);
    // The bus's own speed meter comes back, not the distance panel the run hid at its start.
    EXPECT_TRUE(IsActive("HUD/Controls/SpeedMeter"));
    EXPECT_FALSE(IsActive("HUD/Meter"));
    EXPECT_EQ(IsActive("HUD/Controls/Steering"), c.controls == 1);
    EXPECT_EQ(IsActive("HUD/Controls/LeftButton"), c.controls == 2);
    EXPECT_TRUE(IsActive("OnFootHUD/exitCarButton"));
    EXPECT_FALSE(IsActive("Player"));
    EXPECT_FALSE(IsActive("OnFootHUD/Joystick"));
    EXPECT_TRUE(AllBusesFrozen(false));
    // The bus drives again.
    Ok("down HUD/Controls/Accelerator");
    Frames(120);
    Ok("up HUD/Controls/Accelerator");
    EXPECT_GT(BusPosition(c.bus).z, 118.0f);
  }
}

// The enter button is there only while the bus is within reach: walking away takes it off,
// and coming back brings it again.
TEST_F(FineSceneTest, TheEnterButtonGoesWhenTheWalkerWalksAwayFromTheBus) {
  Begin("Level3");
  StopAtThePoliceCheck();
  Frames(20);
  WalkTowards({-1, 0, 0}, 40, 0.6f);
  Lift();
  Frames(2);
  ASSERT_TRUE(IsActive("OnFootHUD/enterCarButton"));
  const Vec3 beside = WalkerPosition();
  WalkTowards({1, 0, 0}, 90);
  Lift();
  Frames(2);
  EXPECT_FALSE(IsActive("OnFootHUD/enterCarButton")) << "still offered at x " << WalkerPosition().x;
  // Back beside the bus: offered again.
  PlaceWalker(beside);
  Frames(5);
  EXPECT_TRUE(IsActive("OnFootHUD/enterCarButton"));
}

TEST_F(FineSceneTest, TheChosenDrivingViewStepsAsideOnFootAndComesBackOnBoarding) {
  Begin("Level3");
  Ok("set-field @CameraViewScript CameraViewScript view 2");  // the driver's seat
  ASSERT_EQ(Field("@CameraViewScript", "CameraViewScript", "view"), 2);
  StopAtThePoliceCheck();
  Frames(30);
  // On foot the chase camera follows the walker, close behind him; the view key only crouches.
  EXPECT_TRUE(Camera()->IsEnabled());
  EXPECT_FALSE(Object("Main Camera")->GetComponent<CameraViewScript>()->IsEnabled());
  const float away = glm::length(CameraTransform().GetPosition() - WalkerPosition());
  EXPECT_GT(away, 3.0f);
  EXPECT_LT(away, 7.0f);
  Ok("key press C");
  Frames(2);
  EXPECT_EQ(engine::Preferences::GetInt("CameraView"), 2);

  WalkTowards({-1, 0, 0}, 40, 0.6f);
  Lift();
  ASSERT_GT(UntilActive("OnFootHUD/enterCarButton", 2), 0.0);
  Ok("tap OnFootHUD/enterCarButton");
  Frames(2);
  EXPECT_TRUE(Object("Main Camera")->GetComponent<CameraViewScript>()->IsEnabled());
  EXPECT_EQ(Field("@CameraViewScript", "CameraViewScript", "view"), 2);
  EXPECT_FALSE(Camera()->IsEnabled()) << "the driver's seat again";
}

TEST_F(FineSceneTest, TheFinePointStopsTheWalkerInTheSameFrameAndOpensTheDialogOnce) {
  Begin("Level3");
  StopAtThePoliceCheck();
  DrainLog();
  ASSERT_TRUE(WalkIntoTheFinePoint());
  // The frame the dialog opened: both stick values are 0 and the stick is gone.
  EXPECT_EQ(Published(), Vec2(0.0f));
  EXPECT_FALSE(IsActive("OnFootHUD/Joystick"));
  Frames(3);
  const Vec3 stopped = WalkerPosition();
  Frames(60);
  EXPECT_LT(glm::length(WalkerPosition() - stopped), 0.02f);

  // Out of the point and in again while the dialog is open: nothing more happens.
  PlaceWalker({5.0f, 0.0f, 128.0f});
  Frames(5);
  PlaceWalker({7.0f, 0.0f, 132.0f});
  Frames(5);
  int stops = 0;
  for (const std::string& line : DrainLog()) stops += line == "joystick false";
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(IsActive("OnFootHUD/challandialouge"));

  // The fine: the dialog and the guide go, the waiting witness appears, the music stops.
  EXPECT_FALSE(IsActive("Witness"));
  ConfirmTheFine();
  EXPECT_FALSE(IsActive("OnFootHUD/challandialouge"));
  EXPECT_FALSE(IsActive("FineGuide"));
  EXPECT_TRUE(IsActive("Witness"));
  EXPECT_TRUE(Object("Witness")->GetComponent<engine::Animator>()->IsEnabled());
  EXPECT_FALSE(Object("Sounds/GPSound")->GetComponent<engine::AudioSource>()->IsEnabled());
  EXPECT_FALSE(IsActive("HUD/GameCompleteDialog")) << "a fine is no win and no loss";
  EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
}

TEST_F(FineSceneTest, ACarThatStopsBehindTheBusOffersTheStopCarButtonAndItsTapPutsTheDriverOnFoot) {
  Begin("Level3");
  PlaceBus({3, 0, 117});
  // The traffic on the bus's lane comes up behind it and waits in its zone.
  ASSERT_GT(UntilActive("TrafficCanvas/StopCarButton", 60), 0.0);
  const std::string car = Field("@TrafficStop", "TrafficStop", "TrafficCar").get<std::string>();
  Ok("tap TrafficCanvas/StopCarButton");
  Frames(1);
  EXPECT_TRUE(IsActive("Player"));
  EXPECT_TRUE(IsActive("OnFootHUD/Joystick"));
  EXPECT_EQ(CameraTarget(), "Player/PlayerCom");
  EXPECT_TRUE(IsActive(car + "/parking pathParent/Guide"));
  EXPECT_FALSE(IsActive("TrafficCanvas/StopCarButton"));
  const Vec3 waiting = Object(car)->GetTransform().GetPosition();
  ASSERT_TRUE(WalkIntoTheFinePoint());
  EXPECT_LT(glm::length(Object(car)->GetTransform().GetPosition() - waiting), 0.01f) << "the car stays stopped";
}

struct DanceCase {
  const char* button;
  double completeAfter;  // seconds from the answer to the won dialog
  bool dances;
};

TEST_F(FineSceneTest, TheAnswerToTheDanceOfferEndsTheLevelAfterItsDelay) {
  for (const DanceCase c : {DanceCase{"YesButton", 18.0, true}, DanceCase{"NoButton", 2.0, false}}) {
    SCOPED_TRACE(c.button);
    StartEngine();
    Begin("Level3");
    StopAtThePoliceCheck();
    ASSERT_TRUE(WalkIntoTheFinePoint());
    ConfirmTheFine();
    const double confirmed = GameTime();
    const double offered = UntilActive("OnFootHUD/DanceDialog", 5);
    EXPECT_NEAR(offered - confirmed, 1.0, 0.05);
    Ok(std::string("tap OnFootHUD/DanceDialog/Panel/") + c.button);
    const double answered = GameTime();
    EXPECT_FALSE(IsActive("OnFootHUD/DanceDialog"));
    if (c.dances) {
      const double dancing = UntilActive("FakePoliceMan", 5);
      EXPECT_NEAR(dancing - answered, 1.0, 0.05);
      auto* music = Object("Dancesound")->GetComponent<engine::AudioSource>();
      EXPECT_TRUE(music->IsEnabled());
      EXPECT_TRUE(music->IsPlaying());
      EXPECT_FALSE(IsActive("Player/PlayerAnimator"));
      // The driver's figure stays in the scene on its own, the officer dancing beside it.
      ASSERT_NE(GetEngine().GetActiveScene()->FindRoot("Harry"), nullptr);
      EXPECT_TRUE(IsActive("Harry"));
      EXPECT_EQ(Field("FakePoliceMan/Figure", "CharacterLimbs", "state"), "dance");
      const Vec3 at = Object("FakePoliceMan")->GetTransform().GetPosition();
      EXPECT_LT(glm::length(at - Object("Harry")->GetTransform().GetPosition()), 0.05f);
    }
    const double won = UntilActive("HUD/GameCompleteDialog", 30);
    ASSERT_GT(won, 0.0);
    EXPECT_NEAR(won - answered, c.completeAfter, 0.05);
    EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 1500);
    EXPECT_FALSE(Object("Sounds/GPSound")->GetComponent<engine::AudioSource>()->IsEnabled());
    Frames(120);
    EXPECT_EQ(PlayCount("LevelCompleteSound"), 1);
  }
}

TEST_F(FineSceneTest, ADanceThatOutlastsTheClockDoesNotTurnTheLostLevelIntoAWin) {
  Begin("Level3");
  StopAtThePoliceCheck();
  ASSERT_TRUE(WalkIntoTheFinePoint());
  ConfirmTheFine();
  ASSERT_GT(UntilActive("OnFootHUD/DanceDialog", 5), 0.0);
  Ok("tap OnFootHUD/DanceDialog/Panel/YesButton");
  Ok("set-field @GameplayScript GameplayScript currentTime 3");
  ASSERT_GT(UntilActive("HUD/GameFailDialog", 10), 0.0);
  Frames(60 * 20);
  EXPECT_FALSE(IsActive("HUD/GameCompleteDialog"));
  EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 0);
}

}  // namespace
}  // namespace game
