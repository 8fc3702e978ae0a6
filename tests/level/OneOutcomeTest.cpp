// A run ends once: the first of won and lost stands, nothing after it pays again or opens the
// other dialog, and whatever the player still holds at the end lets go of the bus.
#include "../stunt/StuntLevel.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "state/PlayRun.h"

namespace game {
namespace {

class OneOutcomeTest : public StuntLevel {
 protected:
  engine::VehicleController& Vehicle() { return *Bus()->GetComponent<engine::VehicleController>(); }
  /// The centre of the course's fail zone past the finish gate (where a fast bus lands).
  engine::Vec3 FailZoneBeyondTheFinish() {
    const float gate = Object("Course/FinishGate")->GetTransform().GetPosition().z;
    for (int n = 1; n <= 9; ++n) {
      engine::GameObject* zone = Object("#FailZone" + std::to_string(n));
      if (zone == nullptr) break;
      const engine::Vec3 at = zone->GetTransform().GetPosition();
      if (at.z > gate) return at;
    }
    ADD_FAILURE() << "no fail zone past the finish";
    return {};
  }
  void ExpectWonOnly(int level) {
    EXPECT_TRUE(IsActive("HUD/GameCompleteDialog"));
    EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
    EXPECT_FALSE(IsActive("HUD/failedimage"));
    EXPECT_EQ(PlayCount("LevelCompleteSound"), 1);
    EXPECT_EQ(PlayCount("LevelFailsound"), 0);
    EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 500 * level);
    EXPECT_EQ(engine::Preferences::GetInt("totalLevels"), level + 1);
  }
};

// A bus that crosses the finish fast flies on off the end of the platform: the fall after the
// finish neither slows time nor opens the lost dialog over the won one.
TEST_F(OneOutcomeTest, AFallAfterTheStuntFinishDoesNotTurnTheWinIntoALoss) {
  for (int level : {4, 9, 10}) {
    SCOPED_TRACE(testing::Message() << "Level" << level);
    StartEngine();
    StartCourse(level);
    PutBusAt("Course/FinishGate");
    Frames(1);
    ASSERT_TRUE(IsActive("HUD/completeText"));
    Seconds(0.4f);
    PutBus(FailZoneBeyondTheFinish());  // flown off the end of the platform
    Seconds(6.0f);
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    ExpectWonOnly(level);
  }
}

// The same the other way round: a bus that fell is not saved by the finish it then reaches.
TEST_F(OneOutcomeTest, AFinishReachedAfterAFallDoesNotWin) {
  StartCourse(4);
  PutBus({0.0f, kDeckY - 20.0f, 60.0f});  // under the first deck
  Frames(2);
  PutBusAt("Course/FinishGate");
  Ok("until HUD/GameFailDialog active 8");
  Seconds(4.0f);
  EXPECT_FALSE(IsActive("HUD/GameCompleteDialog"));
  EXPECT_FALSE(IsActive("HUD/completeText"));
  EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 0);
  EXPECT_EQ(PlayCount("LevelFailsound"), 1);
}

// A key held down when the run ends drives no more: the bus behind the result dialog gets no
// throttle, and the key presses nothing until it has been let go.
TEST_F(OneOutcomeTest, AKeyHeldAcrossTheEndNoLongerDrivesTheBus) {
  struct Case {
    const char* key;
    const char* end;  // how the run ends
  };
  const Case cases[] = {{"Up", "lost"}, {"Down", "lost"}, {"Up", "won"}, {"Left", "won"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " held, run " << c.end);
    StartEngine();
    Ok("pref int SelectedMode 2");
    Ok("pref int CurrentLevel 1");
    StartLevel("Level1");
    ConfirmObjective();
    Ok(std::string("key down ") + c.key);
    Seconds(1.5f);
    if (std::string(c.end) == "lost") {
      Ok("set-field @GameplayScript GameplayScript currentTime 0.05");
      Ok("until HUD/GameFailDialog active 2");
    } else {
      Ok("call @GameplayScript GameplayScript ShowGameComplete");
    }
    Frames(3);
    EXPECT_EQ(Vehicle().throttleInput, 0.0f);
    EXPECT_EQ(Vehicle().steerInput, 0.0f);
    EXPECT_EQ(Field("#VehicleInput", "VehicleStandardInput", "MyRaceInput"), 0.0);
    const float speed = std::abs(Vehicle().GetSpeed());
    Seconds(2.0f);
    EXPECT_LE(std::abs(Vehicle().GetSpeed()), speed + 0.05f) << "the bus still gains speed behind the dialog";
    Ok(std::string("key up ") + c.key);
    Ok(std::string("key down ") + c.key);
    Frames(30);
    EXPECT_EQ(Vehicle().throttleInput, 0.0f) << "a fresh press drives the bus behind the result";
    Ok(std::string("key up ") + c.key);
  }
}

// Once a result dialog is up nothing changes the outcome or pays again.
TEST_F(OneOutcomeTest, AfterTheResultNoCallChangesTheOutcomeOrPaysAgain) {
  struct Case {
    const char* first;
    const char* then;
    bool won;
  };
  const Case cases[] = {
      {"ShowGameOver", "ShowGameComplete", false},    {"ShowGameComplete", "ShowGameOver", true},
      {"ShowGameComplete", "ShowGameComplete", true}, {"ShowAdGamefail", "ShowGameComplete", false},
      {"ShowAdGameComplete", "ShowAdGamefail", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.then);
    StartEngine();
    Ok("pref int SelectedMode 2");
    Ok("pref int CurrentLevel 2");
    Ok("pref int totalLevels 2");
    StartLevel("Level2");
    ConfirmObjective();
    Ok(std::string("call @GameplayScript GameplayScript ") + c.first);
    Seconds(0.5f);
    Ok(std::string("call @GameplayScript GameplayScript ") + c.then);
    Seconds(4.0f);
    EXPECT_EQ(IsActive("HUD/GameCompleteDialog"), c.won);
    EXPECT_EQ(IsActive("HUD/GameFailDialog"), !c.won);
    EXPECT_EQ(engine::Preferences::GetInt("UserCash"), c.won ? 1000 : 0);
    EXPECT_EQ(engine::Preferences::GetInt("totalLevels"), c.won ? 3 : 2);
    EXPECT_EQ(PlayCount("LevelCompleteSound") + PlayCount("LevelFailsound"), 1);
    ASSERT_NE(PlayRun::Current(), nullptr);
    EXPECT_EQ(PlayRun::Current()->GetActivity(), PlayerActivity::Finished);
  }
}

}  // namespace
}  // namespace game
