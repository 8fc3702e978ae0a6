// How a stunt run ends and how a jump looks, played on the real courses: the finish and the
// fail zones each end a run once, barriers are knocked loose once, and a ramp's stunt zone
// gives the slow motion with the widening camera, which a pause interrupts and a resume
// brings back.
#include <cmath>

#include "StuntLevel.h"
#include "stunt/StuntFinalPosition.h"

using namespace engine;

namespace game {
namespace {

class StuntOutcomeTest : public StuntLevel {};

TEST_F(StuntOutcomeTest, TheFinishWinsOnceEvenWhenEnteredTwice) {
  StartCourse(4);
  const double entered = GameTime();
  PutBusAt("Course/FinishGate");
  Frames(1);
  EXPECT_TRUE(StuntFinalPosition::isOver);
  EXPECT_TRUE(IsActive("HUD/completeText"));
  EXPECT_FALSE(Field("@GameplayScript", "GameplayScript", "check").get<bool>());
  EXPECT_EQ(ChaseCamera().target, nullptr);
  EXPECT_FALSE(IsActive("HUD/PauseButton"));
  EXPECT_FALSE(Object("Course/stuntfailshow")->GetComponent<engine::BoxCollider>()->IsEnabled());
  EXPECT_EQ(Field("#VehicleInput", "VehicleStandardInput", "MySteerInput"), -1.0);

  // Out of the gate and in again: nothing more happens.
  PutBusAt("Course/FinishGate", -12.0f);
  Frames(3);
  PutBusAt("Course/FinishGate");
  Frames(3);
  Json opened = Ok("until HUD/GameCompleteDialog active 5");
  EXPECT_NEAR(GameTime() - entered, 2.5, 0.05);
  Seconds(3.0f);
  EXPECT_EQ(PlayCount("LevelCompleteSound"), 1);
  EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 2000);
  EXPECT_EQ(engine::Preferences::GetInt("totalLevels"), 5);
  EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
}

TEST_F(StuntOutcomeTest, AFailZoneLosesOnceInHalfSpeedWithTheLossScreenTwoAndAHalfGameSecondsLater) {
  StartCourse(4);
  DrainLog();
  const double touched = GameTime();
  const double touchedReal = Ok("state")["unscaledTime"].get<double>();
  PutBus({0.0f, kDeckY - 20.0f, 60.0f});  // under the first deck
  Frames(1);
  EXPECT_EQ(CountLines("coming here"), 1);
  EXPECT_FLOAT_EQ(TimeScale(), 0.5f);
  EXPECT_TRUE(IsActive("HUD/failedimage"));
  EXPECT_EQ(ChaseCamera().target, nullptr);
  EXPECT_FALSE(Field("@GameplayScript", "GameplayScript", "check").get<bool>());
  EXPECT_FALSE(IsActive("HUD/PauseButton"));

  // Back up and into another fail zone: the fail does not run again.
  PutBus({0.0f, kDeckY + 0.15f, 60.0f});
  Frames(2);
  PutBus({-200.0f, kDeckY - 20.0f, 60.0f});
  Frames(2);
  EXPECT_EQ(CountLines("coming here"), 0);

  Ok("until HUD/failedimage inactive 5");
  EXPECT_NEAR(GameTime() - touched, 1.0, 0.05);
  Ok("until HUD/GameFailDialog active 10");
  EXPECT_NEAR(GameTime() - touched, 2.5, 0.05);
  EXPECT_EQ(Ok("get HUD/GameFailDialog/Panel/Message")["text"], "The bus fell off the course.");
  EXPECT_NEAR(Ok("state")["unscaledTime"].get<double>() - touchedReal, 5.0, 0.1);
  EXPECT_FLOAT_EQ(TimeScale(), 0.5f);
  Seconds(3.0f);
  EXPECT_EQ(PlayCount("LevelFailsound"), 1);
  EXPECT_FALSE(IsActive("HUD/GameCompleteDialog"));
}

TEST_F(StuntOutcomeTest, EachBarrierBlockIsKnockedLooseOnceAndLeftUntagged) {
  StartCourse(6);
  engine::GameObject* course = Object("Course");
  const engine::Vec3 row = Object("Course/Barriers1Block1")->GetTransform().GetPosition();
  PutBus({0.0f, kDeckY + 0.15f, row.z - 12.0f});
  Frames(1);
  DrainLog();
  Pedal(1.0f);
  Seconds(4.0f);
  const int knocked = CountLines("breeeeaaaaaak");
  int untagged = 0;
  int blocks = 0;
  for (const auto& child : course->GetChildren()) {
    if (child->GetName().rfind("Barriers1Block", 0) != 0) continue;
    ++blocks;
    if (child->CompareTag("Untagged")) {
      ++untagged;
      EXPECT_FALSE(child->GetComponent<engine::Rigidbody>()->IsKinematic());
    } else {
      EXPECT_TRUE(child->CompareTag("barrier"));
    }
  }
  // The bus keeps pushing the blocks it hit; every one of them was handled once only.
  EXPECT_GE(knocked, 2);
  EXPECT_EQ(knocked, untagged);
  EXPECT_LT(untagged, blocks + 1);
  EXPECT_GT(BusSpeed(), 3.0f) << "the bus should plough through";
}

TEST_F(StuntOutcomeTest, AStuntZoneSlowsTheJumpAndWidensTheCameraAPauseFreezesItAndAResumeBringsItBack) {
  StartCourse(4);
  const float start = Field("Cars/Bus01", "RigidbodyPause", "startingdistance").get<float>();
  const float end = Field("Cars/Bus01", "RigidbodyPause", "enddistance").get<float>();
  // The camera is kept out at the course's distance from the first frame on.
  EXPECT_GT(start, Field("Cars/Bus01", "VehicleViewConfig", "viewDistance").get<float>());
  EXPECT_FLOAT_EQ(ChaseCamera().distance, start);

  const double entered = GameTime();
  PutBusAt("Course/Jump1StuntZone");
  Frames(1);
  EXPECT_FALSE(IsActive("HUD/resetbutton"));
  EXPECT_FALSE(Object("Course/Jump1StuntZone")->GetComponent<engine::BoxCollider>()->IsEnabled());
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  Ok("until-field Cars/Bus01 RigidbodyPause istimescale == true 2");
  // The zone is met in the physics step of the frame after the move.
  EXPECT_NEAR(GameTime() - entered, 0.4 + kFrameTime, 0.02);
  Frames(1);
  EXPECT_FLOAT_EQ(TimeScale(), 0.2f);
  EXPECT_FALSE(ChaseCamera().followVelocity);

  Frames(30);
  const float widened = ChaseCamera().distance;
  EXPECT_GT(widened, start);
  EXPECT_LE(widened, end);

  Ok("tap op:GameplayScript.pausebuttonclicked");
  EXPECT_FLOAT_EQ(TimeScale(), 0.0f);
  Frames(5);
  EXPECT_FLOAT_EQ(TimeScale(), 0.0f);
  EXPECT_FLOAT_EQ(ChaseCamera().distance, widened);
  Ok("tap op:PauseMenuScript.ResumeButtonClicked");
  Frames(1);
  EXPECT_FLOAT_EQ(TimeScale(), 0.2f);

  // The slow motion ends 1.9 s of game time after the entry; the camera glides back in.
  Ok("until-field Cars/Bus01 RigidbodyPause istimescale == false 20");
  EXPECT_NEAR(GameTime() - entered, 1.9, 0.05);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  EXPECT_TRUE(IsActive("HUD/resetbutton"));
  EXPECT_TRUE(ChaseCamera().followVelocity);
  Seconds(2.0f);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  EXPECT_FLOAT_EQ(ChaseCamera().distance, start);
}

TEST_F(StuntOutcomeTest, AFinishedCourseDoesNotHoldTheBusOfTheNextLevel) {
  StartCourse(4);
  PutBusAt("Course/FinishGate");
  Frames(1);
  ASSERT_TRUE(StuntFinalPosition::isOver);
  Ok("pref int SelectedMode 2");
  StartLevel("Level1");
  EXPECT_FALSE(StuntFinalPosition::isOver);
  ConfirmObjective();
  Pedal(1.0f);
  Seconds(3.0f);
  EXPECT_GT(BusSpeed(), 2.0f);
  EXPECT_NEAR(Bus()->GetTransform().GetForward().x, 0.0f, 0.05f) << "the bus drives straight on";
}

}  // namespace
}  // namespace game
