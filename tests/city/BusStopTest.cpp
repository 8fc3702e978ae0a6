// The bus stops of the real first level, stop by stop: the gauge filling by the frame time
// while the bus is in the bay, the lock that keeps the bus's height, the door button and the
// passenger boarding, leaving the bay for the next stop, and the final stop's passengers
// whose first arrival wins the level; the people at the stop, walking and waiting.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "city/FinalPositionScript.h"
#include "city/ParkingPositionScript.h"
#include "level/CityLevel.h"
#include "level/LevelManifest.h"
#include "platform/core/Animator.h"
#include "platform/packages/pathfollower/PathFollower.h"

using namespace engine;

namespace game {
namespace {

using engine::Vec3;

// Level 1 from the levels manifest: an ordinary stop on the way north, the final stop round the
// corner, facing east.
const ManifestLevel kLevel1 = ManifestFor("Level1");
const Vec3 kStop1 = kLevel1.stops.at(0).position;
const Vec3 kFinal = kLevel1.stops.at(1).position;
constexpr float kFrame = 1.0f / 60.0f;

class BusStopTest : public CityLevel {
 protected:
  void SetUp() override {
    CityLevel::SetUp();
    StartRun(1);
  }
  void StartRun(int bus) {
    Ok("pref clear");
    Ok("pref int SelectedMode 2");
    Ok("pref int SelectedBus " + std::to_string(bus));
    Ok("pref int UserCash 0");
    StartLevel("Level1");
    ConfirmObjective();
    Frames(10);
  }
  /// Puts the bus at `where`, facing `yaw` degrees, at rest (as if driven there and stopped).
  void PlaceBus(Vec3 where, float yaw, int bus = 1) {
    engine::Transform& t = Bus(bus)->GetTransform();
    t.SetPosition({where.x, BusPosition(bus).y, where.z});
    t.SetEulerAngles({0, yaw, 0});
    auto* body = Bus(bus)->GetComponent<engine::Rigidbody>();
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
  }
  float Gauge() { return Fill("HUD/ParkingGauge"); }
  bool GaugeShown() { return IsActive("HUD/ParkingGauge"); }
  bool Stop1(const char* field) { return Field("#Stop1", "ParkingPositionScript", field).get<bool>(); }
  /// Runs frames until the bay has locked the bus; returns how many.
  int UntilLocked(int bus = 1, int most = 200) {
    for (int i = 1; i <= most; ++i) {
      Frames(1);
      if (BusLocked(bus)) return i;
    }
    return -1;
  }
  /// Serves the first stop as a player would: in the bay, the door tapped, the passenger aboard.
  void ServeFirstStop() {
    PlaceBus(kStop1, 0);
    ASSERT_GT(UntilLocked(), 0);
    Ok("tap op:ParkingPositionScript.DoorOpenButtonClicked");
    ASSERT_TRUE(UntilArrived(ParkingPositionScript::PassengerCount));
    Frames(1);
    ASSERT_EQ(GetEngine().GetActiveScene()->FindByName("Stop1", true), nullptr);
  }
  /// Runs frames until a stop's passenger counter reads 1; false after 10 s.
  bool UntilArrived(const RunValue<int>& counter) {
    for (int i = 0; i < 600; ++i) {
      Frames(1);
      if (counter == 1) return true;
    }
    return false;
  }
  engine::GameObject* Passenger() { return Object("Stop1/Characters/Passenger"); }
};

TEST_F(BusStopTest, TheGaugeFillsByTheFrameTimeAndTheStopBeginsTheFrameAfterItIsFull) {
  EXPECT_FALSE(GaugeShown());
  PlaceBus(kStop1, 0);
  std::vector<float> fills;
  int fullAt = -1;
  for (int frame = 0; frame < 200 && !Stop1("isReadyTostartParking"); ++frame) {
    if (frame == 20) {
      // Paused for a while: the gauge stands still.
      engine::Time::SetTimeScale(0.0f);
      const float held = Gauge();
      Frames(90);
      EXPECT_EQ(Gauge(), held);
      EXPECT_FALSE(Stop1("isReadyTostartParking"));
      engine::Time::SetTimeScale(1.0f);
    }
    Frames(1);
    if (Stop1("isReadyTostartParking")) break;
    fills.push_back(Gauge());
    if (fullAt < 0 && Gauge() >= 1.0f) fullAt = static_cast<int>(fills.size());
  }
  ASSERT_TRUE(Stop1("isReadyTostartParking"));
  ASSERT_GT(fullAt, 0);
  EXPECT_TRUE(GaugeShown());
  // Each frame in the bay added one frame's time, from the first frame in it (the last step
  // only up to the full mark) ...
  EXPECT_NEAR(fills.front(), kFrame, 1e-5f);
  for (size_t i = 1; i + 1 < fills.size(); ++i) EXPECT_NEAR(fills[i] - fills[i - 1], kFrame, 1e-4f) << i;
  EXPECT_LE(fills.back() - fills[fills.size() - 2], kFrame + 1e-4f);
  // ... so about one second of game time fills it, and the stop began on the very next frame.
  EXPECT_EQ(static_cast<size_t>(fullAt), fills.size());
  EXPECT_NEAR(static_cast<float>(fills.size()) * kFrame, 1.0f, 2 * kFrame);
  // Then the gauge reads 0 and stays so at this bay, though the bus is still in it.
  EXPECT_EQ(Gauge(), 0.0f);
  Frames(120);
  EXPECT_EQ(Gauge(), 0.0f);
  EXPECT_TRUE(GaugeShown());
}

TEST_F(BusStopTest, LeavingTheBayBeforeTheGaugeIsFullEmptiesItAndComingBackStartsAgain) {
  PlaceBus(kStop1, 0);
  Frames(40);
  EXPECT_TRUE(Stop1("isInParkingPosition"));
  EXPECT_NEAR(Gauge(), 40 * kFrame, 1e-4f);
  PlaceBus({3, 0, 60}, 0);
  Frames(1);
  EXPECT_FALSE(Stop1("isInParkingPosition"));
  EXPECT_FALSE(GaugeShown());
  EXPECT_EQ(Gauge(), 0.0f);
  Frames(120);
  EXPECT_FALSE(Stop1("isReadyTostartParking"));

  PlaceBus(kStop1, 0);
  Frames(1);
  EXPECT_TRUE(GaugeShown());
  EXPECT_NEAR(Gauge(), kFrame, 1e-5f);
  Frames(58);
  EXPECT_FALSE(Stop1("isReadyTostartParking"));
  // Something else than the bus in the bay (a passenger) neither fills nor empties it.
  engine::GameObject* other = Object("Stop1/Characters/Passenger");
  const Vec3 waiting = other->GetTransform().GetPosition();
  other->GetTransform().SetPosition(kStop1);
  Frames(1);
  EXPECT_TRUE(GaugeShown());
  other->GetTransform().SetPosition(waiting);
  EXPECT_GT(UntilLocked(), 0);
}

TEST_F(BusStopTest, TheLockKeepsTheBusHeightAndTurnsItToTheBayForEveryBus) {
  for (const int bus : {1, 3, 6, 16}) {
    SCOPED_TRACE(bus);
    StartRun(bus);
    // The bay sits 2 m above the road here: the bus keeps its own height all the same.
    Object("Stop1")->GetTransform().SetPosition(kStop1 + Vec3{0, 2, 0});
    // A little aside, short of the middle and turned, but wholly inside the bay.
    PlaceBus(kStop1 + Vec3{0.3f, 0, -0.8f}, 2, bus);
    float heightBefore = 0;
    for (int i = 0; i < 200 && !BusLocked(bus); ++i) {
      heightBefore = BusPosition(bus).y;
      Frames(1);
    }
    ASSERT_TRUE(BusLocked(bus));
    const Vec3 locked = BusPosition(bus);
    EXPECT_NEAR(locked.y, heightBefore, 0.01f);
    EXPECT_LT(locked.y, 0.5f);
    EXPECT_FLOAT_EQ(locked.x, kStop1.x);
    EXPECT_FLOAT_EQ(locked.z, kStop1.z);
    EXPECT_NEAR(std::fmod(Bus(bus)->GetTransform().GetEulerAngles().y + 360.0f, 360.0f), 0.0f, 0.01f);
    // Frozen: the accelerator does nothing to it.
    Ok("call #VehicleInput VehicleStandardInput SetRaceInput 1");
    Frames(120);
    EXPECT_LT(glm::distance(BusPosition(bus), locked), 1e-3f);
    Ok("call #VehicleInput VehicleStandardInput SetRaceInput 0");
  }
}

TEST_F(BusStopTest, AnOrdinaryStopWaitsForTheDoorButtonThenLetsTheBusDriveOnToTheNextStop) {
  PlaceBus(kStop1, 0);
  ASSERT_GT(UntilLocked(), 0);
  // The stop camera shows the bay; marker and arrow are gone; the door button is offered.
  EXPECT_FALSE(IsActive("Main Camera"));
  EXPECT_TRUE(IsActive("Stop1/StopCamera"));
  EXPECT_TRUE(IsActive("Stop1/DoorCanvas/OpenGateButton"));
  EXPECT_FALSE(IsActive("Stop1/Marker"));
  EXPECT_FALSE(IsActive("Stop1/arrow"));
  EXPECT_FALSE(IsActive("Stop2"));
  const Vec3 waiting = Passenger()->GetTransform().GetPosition();
  Frames(300);
  EXPECT_EQ(Passenger()->GetTransform().GetPosition(), waiting);
  EXPECT_FALSE(Passenger()->GetComponent<engine::Animator>()->GetBool("walk"));
  EXPECT_TRUE(BusLocked());

  EXPECT_EQ(Ok("tap op:ParkingPositionScript.DoorOpenButtonClicked")["hit"], "Stop1/DoorCanvas/OpenGateButton");
  EXPECT_FALSE(IsActive("Stop1/DoorCanvas/OpenGateButton"));
  EXPECT_TRUE(Passenger()->GetComponent<engine::PathFollower>()->IsEnabled());
  EXPECT_TRUE(Passenger()->GetComponent<engine::Animator>()->GetBool("walk"));
  Frames(30);
  EXPECT_GT(glm::distance(Passenger()->GetTransform().GetPosition(), waiting), 0.5f);

  // The passenger reaches the door in a physics step: counted and gone, and the stop's update
  // of that same frame ends the stop, the bay removing itself at the end of the frame.
  ASSERT_TRUE(UntilArrived(ParkingPositionScript::PassengerCount));
  EXPECT_EQ(GetEngine().GetActiveScene()->FindByName("Stop1", true), nullptr);
  EXPECT_FALSE(BusLocked());
  EXPECT_TRUE(IsActive("Main Camera"));
  EXPECT_TRUE(IsActive("Stop2"));
  // The final stop started afresh with its own counter.
  EXPECT_EQ(FinalPositionScript::PassengerCount, 0);
  EXPECT_FALSE(Field("#Stop2", "FinalPositionScript", "isReadyTostartParking").get<bool>());

  // The player drives out of the bay.
  const Vec3 before = BusPosition();
  Ok("call #VehicleInput VehicleStandardInput SetRaceInput 1");
  Frames(240);
  EXPECT_GT(BusPosition().z - before.z, 5.0f);
}

TEST_F(BusStopTest, TheBusDoorsOpenForThePassengerAndCloseAsTheBusLeaves) {
  for (int bus : {1, 6}) {  // a bus of the first four and the minibus with its one door
    SCOPED_TRACE(bus);
    if (bus != 1) StartRun(bus);
    char path[32];
    std::snprintf(path, sizeof path, "Cars/Bus%02d/body/Door1", bus);
    engine::Transform& door = Object(path)->GetTransform();
    const Vec3 closed = door.GetLocalPosition();
    PlaceBus(kStop1, 0, bus);
    ASSERT_GT(UntilLocked(bus), 0);
    Frames(60);
    EXPECT_EQ(door.GetLocalPosition(), closed) << "shut until the door button";
    Ok("tap op:ParkingPositionScript.DoorOpenButtonClicked");
    Frames(60);
    const Vec3 open = door.GetLocalPosition();
    EXPECT_GT(open.x, closed.x) << "stands out from the kerb side";
    EXPECT_LT(open.z, closed.z - 1.0f) << "and slides back along the side";
    ASSERT_TRUE(UntilArrived(ParkingPositionScript::PassengerCount));
    Frames(60);
    EXPECT_EQ(door.GetLocalPosition(), closed) << "closed again as the bus is let go";
  }
}

TEST_F(BusStopTest, TheFinalStopOpensTheDoorsByItselfAndTheFirstArrivalWinsOnce) {
  ServeFirstStop();
  PlaceBus(kFinal + Vec3{0.8f, 0, 0.2f}, 88);
  ASSERT_GT(UntilLocked(), 0);
  EXPECT_FLOAT_EQ(BusPosition().x, kFinal.x);
  EXPECT_FLOAT_EQ(BusPosition().z, kFinal.z);
  EXPECT_NEAR(Bus()->GetTransform().GetEulerAngles().y, 90.0f, 0.01f);
  EXPECT_FALSE(IsActive("Main Camera"));
  EXPECT_TRUE(IsActive("Stop2/StopCamera"));
  EXPECT_FALSE(IsActive("Stop2/Marker"));
  EXPECT_FALSE(IsActive("Stop2/arrow"));
  // No door button here: the doors open 1.5 s after the stop began.
  EXPECT_TRUE(Run("tap op:ParkingPositionScript.DoorOpenButtonClicked")["ok"] == false);
  Frames(88);  // 1.5 s less two frames
  EXPECT_FALSE(Object("Stop2/Characters")->IsActiveSelf());
  Frames(3);
  ASSERT_TRUE(IsActive("Stop2/Characters"));
  engine::GameObject* travellers = Object("Stop2/Characters/Travellers");
  EXPECT_TRUE(travellers->GetComponent<engine::PathFollower>()->IsEnabled());
  EXPECT_TRUE(travellers->GetComponent<engine::Animator>()->GetBool("walk"));
  EXPECT_FALSE(IsActive("HUD/GameCompleteDialog"));

  ASSERT_TRUE(UntilArrived(FinalPositionScript::PassengerCount));
  EXPECT_FALSE(travellers->IsActiveSelf());
  EXPECT_TRUE(IsActive("HUD/GameCompleteDialog"));
  EXPECT_TRUE(Field("#Stop2", "FinalPositionScript", "isPassengerIsInTheBus").get<bool>());
  EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 500);
  EXPECT_EQ(ParkingPositionScript::PassengerCount, 1);  // the ordinary stops' count is left alone

  // A second arrival counts but wins nothing more.
  travellers->SetActive(true);
  travellers->GetTransform().SetPosition(Object("Stop2/Arrival")->GetTransform().GetPosition());
  Frames(3);
  EXPECT_EQ(FinalPositionScript::PassengerCount, 2);
  EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 500);
  EXPECT_EQ(PlayCount("LevelCompleteSound"), 1);
  EXPECT_TRUE(BusLocked());
}

struct ArrivalCase {
  const char* visitor;  // who walks into the arrival point
  const char* arrival;
  int ordinary;  // the counters afterwards
  int final;
  bool vanishes;
};

TEST_F(BusStopTest, ArrivalPointsCountOnlyPassengersAndOnlyForTheirKindOfStop) {
  const ArrivalCase cases[] = {
      {"Cars/Bus01", "Stop1/Arrival", 0, 0, false},
      {"Stop1/Characters/Passenger", "Stop1/Arrival", 1, 0, true},
      {"Cars/Bus01", "Stop2/Arrival", 0, 0, false},
      {"Stop2/Characters/Travellers", "Stop2/Arrival", 0, 1, true},
      {"Stop1/Characters/Passenger", "Stop2/Arrival", 0, 1, true},
  };
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.visitor << " into " << c.arrival);
    StartRun(1);
    // Both stops on show for this check (in play only one is at a time).
    Object("Stop2")->SetActive(true);
    Object("Stop2/Characters")->SetActive(true);
    Frames(2);
    ParkingPositionScript::PassengerCount = 0;
    FinalPositionScript::PassengerCount = 0;
    engine::GameObject* visitor = Object(c.visitor);
    visitor->GetTransform().SetPosition(Object(c.arrival)->GetTransform().GetPosition() + Vec3{0, 0.05f, 0});
    Frames(2);
    EXPECT_EQ(ParkingPositionScript::PassengerCount, c.ordinary);
    EXPECT_EQ(FinalPositionScript::PassengerCount, c.final);
    // A passenger who arrived may already be freed: ask by path, not through the old pointer.
    const Json seen = Run("get " + std::string(c.visitor));
    const bool stillThere = seen.value("ok", false) && seen.value("active", false);
    EXPECT_EQ(stillThere, !c.vanishes);
  }
}

// The people at the first stop: the passenger stands still at the shelter until the door button,
// then swings its arms and legs as it walks to the doors, facing the way it goes, while the
// people waiting for another bus stand still throughout.
TEST_F(BusStopTest, ThePassengerSwingsItsLimbsWalkingToTheDoorsAndThePeopleWaitingStandStill) {
  const char* walking = "Stop1/Characters/Passenger/Person1";
  const std::vector<std::string> waiting = {"Stop1/Waiting/Person1", "Stop1/Waiting/Person2"};
  struct Pose {
    float leg, armL, armR;
  };
  const auto pose = [&](const std::string& person) {
    const auto pitch = [&](const char* limb) {
      // Signed pitch about the hip or shoulder, degrees: Euler angles come back in [0, 360).
      const float x = Object(person + "/" + limb)->GetTransform().GetLocalEulerAngles().x;
      return x > 180.0f ? x - 360.0f : x;
    };
    return Pose{pitch("LegL"), pitch("ArmL"), pitch("ArmR")};
  };
  // The range of each angle over `frames` frames, and whether it changed every frame.
  struct Swing {
    float leg = 0, armL = 0, armR = 0;
    int changedFrames = 0;
  };
  const auto watch = [&](const std::vector<std::string>& people, int frames) {
    std::vector<Swing> swings(people.size());
    std::vector<Pose> low, high, last;
    for (const std::string& p : people) low.push_back(pose(p)), high.push_back(pose(p)), last.push_back(pose(p));
    for (int f = 0; f < frames; ++f) {
      Frames(1);
      for (size_t i = 0; i < people.size(); ++i) {
        const Pose now = pose(people[i]);
        low[i] = {std::min(low[i].leg, now.leg), std::min(low[i].armL, now.armL), std::min(low[i].armR, now.armR)};
        high[i] = {std::max(high[i].leg, now.leg), std::max(high[i].armL, now.armL), std::max(high[i].armR, now.armR)};
        if (now.leg != last[i].leg && now.armL != last[i].armL) ++swings[i].changedFrames;
        last[i] = now;
      }
    }
    for (size_t i = 0; i < people.size(); ++i)
      swings[i] = {high[i].leg - low[i].leg, high[i].armL - low[i].armL, high[i].armR - low[i].armR,
                   swings[i].changedFrames};
    return swings;
  };
  std::vector<std::string> everyone = waiting;
  everyone.insert(everyone.begin(), walking);

  PlaceBus(kStop1, 0);
  ASSERT_GT(UntilLocked(), 0);
  // Everybody waits for the doors: nobody moves a limb.
  for (const Swing& s : watch(everyone, 60)) {
    EXPECT_EQ(s.leg + s.armL + s.armR, 0.0f);
    EXPECT_EQ(s.changedFrames, 0);
  }
  EXPECT_EQ(Field(walking, "CharacterLimbs", "state"), "idle");

  Ok("tap op:ParkingPositionScript.DoorOpenButtonClicked");
  Frames(5);
  ASSERT_TRUE(Passenger()->GetComponent<engine::PathFollower>()->IsEnabled());
  const Vec3 from = Object(walking)->GetTransform().GetPosition();
  const std::vector<Swing> walk = watch(everyone, 40);
  const Vec3 to = Object(walking)->GetTransform().GetPosition();
  ASSERT_GT(glm::length(to - from), 0.5f) << "the passenger walked";
  EXPECT_EQ(Field(walking, "CharacterLimbs", "state"), "walk");
  // A walk: both legs and arms through tens of degrees, the angles new every frame.
  EXPECT_GT(walk[0].leg, 30.0f);
  EXPECT_GT(walk[0].armL, 20.0f);
  EXPECT_GT(walk[0].armR, 20.0f);
  EXPECT_EQ(walk[0].changedFrames, 40);
  // Facing the way it walks (the unit that carries it does not turn).
  const Vec3 way = glm::normalize(Vec3{to.x - from.x, 0.0f, to.z - from.z});
  EXPECT_GT(glm::dot(Object(walking)->GetTransform().GetForward(), way), 0.9f);
  for (size_t i = 1; i < everyone.size(); ++i) {
    SCOPED_TRACE(everyone[i]);
    EXPECT_EQ(walk[i].leg + walk[i].armL + walk[i].armR, 0.0f);
    EXPECT_EQ(Field(everyone[i], "CharacterLimbs", "state"), "idle");
  }

  // The walk follows the movement itself: held on its path, the passenger stands at once
  // (the animator's "walk" still set), and walks on when it is let go.
  auto* mover = Passenger()->GetComponent<engine::PathFollower>();
  mover->Pause();
  Frames(2);
  EXPECT_TRUE(Passenger()->GetComponent<engine::Animator>()->GetBool("walk"));
  EXPECT_EQ(Field(walking, "CharacterLimbs", "state"), "idle");
  const Swing held = watch({walking}, 30)[0];
  EXPECT_EQ(held.leg + held.armL + held.armR, 0.0f);
  mover->Resume();
  EXPECT_GT(watch({walking}, 30)[0].leg, 20.0f);
}

}  // namespace
}  // namespace game
