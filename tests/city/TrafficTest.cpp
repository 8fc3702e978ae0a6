// The traffic of the real second level: a car stops for the bus that comes into its zone (from
// behind, head-on or across its lane) short of it, with its wheels standing, and drives on from
// where it stopped when the bus has gone; the stop-car button's walking guide and its calling
// off; the bus's halting zone; the car bodies switched on a second after the start; a queue
// behind the bus that never runs into itself; and the test driver winning the levels with
// traffic without ever touching a car.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "city/CheckPointScript.h"
#include "city/EnableTrafficColliders.h"
#include "city/TrafficSpacing.h"
#include "city/TrafficStop.h"
#include "city/wheelrotation.h"
#include "level/CityLevel.h"
#include "platform/packages/pathfollower/PathFollower.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace game {
namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::PathFollower;
using engine::Vec2;
using engine::Vec3;

/// How far a car's mover takes it in `seconds` from standing, pulling away at its acceleration.
float DistanceFromStanding(const PathFollower& mover, float seconds) {
  if (!(mover.acceleration > 0.0f)) return mover.speed * seconds;
  const float rampTime = mover.speed / mover.acceleration;
  if (seconds <= rampTime) return 0.5f * mover.acceleration * seconds * seconds;
  return 0.5f * mover.speed * rampTime + mover.speed * (seconds - rampTime);
}

/// A box's footprint on the ground: centre, half extents along its own x and z, and its axes.
struct Footprint {
  Vec2 centre;
  Vec2 half;
  Vec2 right;
  Vec2 forward;
};

Footprint FootprintOf(const GameObject& object) {
  const engine::Transform& t = object.GetTransform();
  const auto* box = object.GetComponent<BoxCollider>();
  const Vec3 half = box->GetSize() * 0.5f;
  const Vec3 centre = t.TransformPoint(box->GetCenter());
  const Vec3 right = t.GetRight();
  const Vec3 forward = t.GetForward();
  return {{centre.x, centre.z},
          {half.x, half.z},
          glm::normalize(Vec2{right.x, right.z}),
          glm::normalize(Vec2{forward.x, forward.z})};
}

/// The widest gap, metres, between two footprints along any of their axes; negative when they overlap.
float Gap(const Footprint& a, const Footprint& b) {
  float gap = -1e9f;
  for (const Vec2 axis : {a.right, a.forward, b.right, b.forward}) {
    auto reach = [&axis](const Footprint& f) {
      return f.half.x * std::abs(glm::dot(f.right, axis)) + f.half.y * std::abs(glm::dot(f.forward, axis));
    };
    const float distance = std::abs(glm::dot(b.centre - a.centre, axis));
    gap = std::max(gap, distance - reach(a) - reach(b));
  }
  return gap;
}

class TrafficTest : public CityLevel {
 protected:
  void StartLevel2() {
    Ok("pref clear");
    Ok("pref int SelectedMode 2");
    Ok("pref int CurrentLevel 2");
    StartLevel("Level2");
    ConfirmObjective();
  }
  /// Puts the bus at `where`, facing `yaw` degrees, at rest.
  void PlaceBus(Vec3 where, float yaw) {
    engine::Transform& t = Bus()->GetTransform();
    t.SetPosition({where.x, BusPosition().y, where.z});
    t.SetEulerAngles({0, yaw, 0});
    auto* body = Bus()->GetComponent<engine::Rigidbody>();
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
  }
  /// Out of every lane, in the middle of a block.
  void SendBusAway() { PlaceBus({100, 0, 100}, 0); }

  GameObject* Car(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "Traffic/Car%02d", n);
    return Object(name);
  }
  std::vector<GameObject*> AllCars() {
    std::vector<GameObject*> cars;
    for (const auto& car : Object("Traffic")->GetChildren()) cars.push_back(car.get());
    return cars;
  }
  static PathFollower* Mover(GameObject* car) { return car->GetComponent<PathFollower>(); }
  static bool Moving(GameObject* car) { return Mover(car)->IsEnabled() && !Mover(car)->IsPaused(); }
  static bool WheelsSpinning(GameObject* car) { return car->GetComponent<wheelrotation>()->IsEnabled(); }
  static BoxCollider* BodyOf(GameObject* car) {
    for (BoxCollider* box : car->GetComponents<BoxCollider>()) {
      if (!box->IsTrigger()) return box;
    }
    return nullptr;
  }
  float GapToBus(GameObject* car) { return Gap(FootprintOf(*car), FootprintOf(*Bus())); }

  /// Runs frames until `done`, at most `seconds`; true when it came.
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      Frames(1);
      if (done()) return true;
    }
    return false;
  }
};

TEST_F(TrafficTest, ACarStopsShortOfTheBusInItsZoneAndDrivesOnFromWhereItStoppedWhenTheBusHasGone) {
  // Car01 drives north up the lane at x = 3. The bus stands in front of it in three ways.
  struct Case {
    const char* name;
    float ahead;  // bus centre, metres in front of the car's start
    float yaw;
    float x;
  };
  const Case cases[] = {
      {"the bus ahead in its lane", 24.0f, 0.0f, 3.0f},
      {"the bus head-on in its lane", 26.0f, 180.0f, 3.0f},
      {"the bus across its lane", 18.0f, 90.0f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartEngine();
    StartLevel2();
    GameObject* car = Car(1);
    const Vec3 start = car->GetTransform().GetPosition();
    ASSERT_NEAR(start.x, 3.0f, 0.01f);
    PlaceBus({c.x, 0, start.z + c.ahead}, c.yaw);
    Frames(2);
    EXPECT_TRUE(Moving(car));
    DrainLog();

    ASSERT_TRUE(RunUntil([&] { return Mover(car)->IsPaused(); }, 4.0f)) << "the car never stopped";
    EXPECT_TRUE(InOrder(DrainLog(), {"traffice is stop by car"}));
    EXPECT_EQ(TrafficStop::TrafficCar.Get(), car);
    EXPECT_EQ(car->GetComponent<TrafficStop>()->car, car);
    const Vec3 stoppedAt = car->GetTransform().GetPosition();
    EXPECT_GT(GapToBus(car), 0.5f) << "stopped touching the bus";

    // It stands, wheels still, for as long as the bus stays.
    const engine::Quat wheel = Object("Traffic/Car01/WheelFR")->GetTransform().GetLocalRotation();
    Seconds(3.0f);
    EXPECT_EQ(car->GetTransform().GetPosition(), stoppedAt);
    EXPECT_FALSE(WheelsSpinning(car));
    EXPECT_EQ(Object("Traffic/Car01/WheelFR")->GetTransform().GetLocalRotation(), wheel);
    EXPECT_GT(GapToBus(car), 0.5f);

    // The bus goes: the car drives on along its lane from where it stood, wheels turning.
    SendBusAway();
    Frames(2);
    EXPECT_TRUE(Moving(car));
    EXPECT_TRUE(WheelsSpinning(car));
    const engine::Quat turning = Object("Traffic/Car01/WheelFR")->GetTransform().GetLocalRotation();
    Frames(1);
    const float turned = glm::degrees(
        glm::angle(glm::inverse(turning) * Object("Traffic/Car01/WheelFR")->GetTransform().GetLocalRotation()));
    EXPECT_NEAR(turned, wheelrotation::kDegreesPerSecond * kFrameTime, 0.5f);
    // The bus's leave is seen in the frame after it went: the car has pulled away for the frames since.
    Seconds(1.0f);
    const float pulledAway = DistanceFromStanding(*Mover(car), 62 * kFrameTime);
    EXPECT_NEAR(car->GetTransform().GetPosition().z - stoppedAt.z, pulledAway, 0.2f);
    EXPECT_NEAR(car->GetTransform().GetPosition().x, 3.0f, 0.01f);
  }
}

TEST_F(TrafficTest, TheStopCarButtonShowsTheCarsGuideUntilTheBusDrivesOffWhichCallsTheStopOff) {
  StartLevel2();
  // The second level has no fine scene, so no stop-car button: this one stands in for it.
  GameObject* button = GetEngine().GetActiveScene()->CreateObject("StopCarButton");
  auto* graphic = button->AddComponent<engine::Image>();
  button->SetActive(false);
  GameObject* car = Car(1);
  auto* stop = car->GetComponent<TrafficStop>();
  stop->stopcarButton = button;
  stop->stopcarbuttonimage = graphic;
  const std::string guide = "Traffic/Car01/parking pathParent/Guide";
  ASSERT_EQ(stop->parkingpath, Object(guide));
  EXPECT_FALSE(IsActive(guide));

  // Before the bus has reached any car the button has nothing to act on.
  EXPECT_EQ(TrafficStop::TrafficCar.Get(), nullptr) << "left over from an earlier level";
  Ok("call Traffic/Car01 TrafficStop StopCarClicked");
  EXPECT_FALSE(IsActive(guide));
  EXPECT_TRUE(graphic->IsEnabled());

  PlaceBus({3, 0, car->GetTransform().GetPosition().z + 24}, 0);
  ASSERT_TRUE(RunUntil([&] { return Mover(car)->IsPaused(); }, 4.0f));
  EXPECT_TRUE(button->IsActiveSelf()) << "offered while the car stands for the bus";
  DrainErrors();

  Ok("call Traffic/Car01 TrafficStop StopCarClicked");
  EXPECT_TRUE(IsActive(guide));
  EXPECT_FALSE(button->IsActiveSelf());
  EXPECT_FALSE(graphic->IsEnabled());
  // Without a driver who can get out, the level says so rather than pretend.
  const std::vector<std::string> errors = DrainErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ExitCarScript"), std::string::npos) << errors[0];
  const Vec3 stoppedAt = car->GetTransform().GetPosition();
  Seconds(2.0f);
  EXPECT_EQ(car->GetTransform().GetPosition(), stoppedAt) << "the car waits for the fine";

  SendBusAway();
  Frames(2);
  EXPECT_FALSE(IsActive(guide));
  EXPECT_TRUE(Moving(car));
  EXPECT_TRUE(graphic->IsEnabled()) << "ready for the next stop";
  EXPECT_FALSE(button->IsActiveSelf());
}

TEST_F(TrafficTest, ACarWhoseBodyComesIntoTheBussHaltingZoneWaitsAndEveryCarsWheelsStandUntilItIsOut) {
  // Two ways out for the held car: the bus drives off, or the zone is switched off (its pairs
  // are then forgotten without a leave, and the car must not wait for ever).
  for (const bool switchedOff : {false, true}) {
    SCOPED_TRACE(switchedOff ? "the zone switched off" : "the bus drives off");
    StartEngine();
    StartLevel2();
    Seconds(1.2f);  // the car bodies are on
    GameObject* car = Car(1);
    // The bus stands beside the car's lane, just clear of the car's own zone, so only the
    // halting zone round the bus's side and back can catch the car.
    const float z = car->GetTransform().GetPosition().z + 22;
    PlaceBus({5.7f, 0, z}, 0);
    Frames(2);
    DrainLog();
    ASSERT_TRUE(RunUntil([&] { return Mover(car)->IsPaused(); }, 5.0f)) << "the car drove past";
    EXPECT_TRUE(InOrder(DrainLog(), {"cars stop", "traffic stop"}));
    EXPECT_EQ(TrafficStop::TrafficCar.Get(), nullptr) << "not a stop in the car's zone";
    EXPECT_GT(GapToBus(car), 0.0f);
    for (GameObject* other : AllCars()) EXPECT_FALSE(WheelsSpinning(other)) << other->GetName();
    const Vec3 heldAt = car->GetTransform().GetPosition();
    Seconds(2.0f);
    EXPECT_EQ(car->GetTransform().GetPosition(), heldAt);

    if (switchedOff) {
      Object("Cars/Bus01/TrafficHalt")->SetActive(false);
    } else {
      SendBusAway();
    }
    Frames(2);
    EXPECT_FALSE(Mover(car)->IsPaused());
    for (GameObject* other : AllCars()) EXPECT_TRUE(WheelsSpinning(other)) << other->GetName();
    if (switchedOff) continue;  // the bus still stands beside the lane
    Seconds(1.0f);
    EXPECT_NEAR(car->GetTransform().GetPosition().z - heldAt.z, DistanceFromStanding(*Mover(car), 61 * kFrameTime),
                0.2f);
  }
}

TEST_F(TrafficTest, ACarWaitsForAPersonWalkingInItsLaneAndGoesOnWhenTheWayIsClear) {
  StartLevel2();
  GameObject* car = Car(1);
  const Vec3 start = car->GetTransform().GetPosition();
  // Someone on foot standing in the lane ahead (the driver out of the bus, say).
  GameObject* person = GetEngine().GetActiveScene()->CreateObject("Pedestrian");
  person->SetTag("challan");
  person->GetTransform().SetPosition({3, 0.05f, start.z + 16});
  auto* shape = person->AddComponent<engine::CapsuleCollider>();
  shape->SetRadius(0.3f);
  shape->SetHeight(1.8f);
  shape->SetCenter({0, 0.9f, 0});
  person->AddComponent<engine::Rigidbody>()->SetMass(75);
  ASSERT_TRUE(RunUntil([&] { return !Moving(car); }, 3.0f)) << "the car drove into the person";
  EXPECT_TRUE(car->GetComponent<TrafficSpacing>()->IsHolding());
  EXPECT_FALSE(WheelsSpinning(car));
  const Vec3 heldAt = car->GetTransform().GetPosition();
  EXPECT_LT(heldAt.z + 2.3f, person->GetTransform().GetPosition().z - 0.3f);
  Seconds(1.0f);
  EXPECT_EQ(car->GetTransform().GetPosition(), heldAt);

  person->GetTransform().SetPosition({12, 0.05f, start.z + 16});  // onto the pavement
  Frames(3);
  EXPECT_TRUE(Moving(car));
  EXPECT_TRUE(WheelsSpinning(car));
}

TEST_F(TrafficTest, TheCarBodiesAreOffForTheFirstSecondOfTheLevelThenOn) {
  StartLevel("Level2");
  const std::vector<GameObject*> cars = AllCars();
  ASSERT_GE(cars.size(), 12u);
  const Json listed = Field("@EnableTrafficColliders", "EnableTrafficColliders", "trafficCars");
  EXPECT_EQ(listed.size(), cars.size());
  auto bodiesOn = [&] {
    int on = 0;
    for (GameObject* car : cars) on += BodyOf(car)->IsEnabled() ? 1 : 0;
    return on;
  };
  EXPECT_EQ(bodiesOn(), 0);
  // The zones work from the start: they are what keeps a car off the bus.
  for (GameObject* car : cars) {
    const auto boxes = car->GetComponents<BoxCollider>();
    EXPECT_TRUE(
        std::any_of(boxes.begin(), boxes.end(), [](BoxCollider* b) { return b->IsTrigger() && b->IsEnabled(); }));
  }
  Seconds(0.95f);
  EXPECT_EQ(bodiesOn(), 0);
  Seconds(0.1f);
  EXPECT_EQ(bodiesOn(), static_cast<int>(cars.size()));
}

TEST_F(TrafficTest, TheTrafficQueuesBehindTheStandingBusWithoutRunningIntoItselfAndDrivesOnAfterIt) {
  StartLevel2();
  PlaceBus({3, 0, 160}, 0);
  Seconds(60.0f);
  // Cars of the lane's loop that stand behind the bus, nearest first.
  std::vector<GameObject*> queue;
  for (GameObject* car : AllCars()) {
    const Vec3 p = car->GetTransform().GetPosition();
    if (std::abs(p.x - 3.0f) < 0.5f && p.z < 160 && p.z > 60 && !Moving(car)) queue.push_back(car);
  }
  std::sort(queue.begin(), queue.end(), [](GameObject* a, GameObject* b) {
    return a->GetTransform().GetPosition().z > b->GetTransform().GetPosition().z;
  });
  ASSERT_GE(queue.size(), 3u) << "no queue formed";
  EXPECT_GT(GapToBus(queue[0]), 0.5f);
  for (size_t i = 1; i < queue.size(); ++i) {
    EXPECT_TRUE(queue[i]->GetComponent<TrafficSpacing>()->IsHolding()) << queue[i]->GetName();
    EXPECT_GT(Gap(FootprintOf(*queue[i]), FootprintOf(*queue[i - 1])), 0.5f) << queue[i]->GetName();
  }

  SendBusAway();
  Seconds(12.0f);
  for (GameObject* car : queue) {
    EXPECT_TRUE(Moving(car)) << car->GetName();
    EXPECT_GT(car->GetTransform().GetPosition().z, 160.0f) << car->GetName() << " is still behind";
  }
}

TEST_F(TrafficTest, TheTestDriverWinsTheLevelsWithTrafficWithoutEverTouchingACar) {
  struct Case {
    const char* scene;
    int mode;
    float limit;
  };
  for (const Case& c : {Case{"Level2", 2, 240.0f}, Case{"CityStuntMode", 1, 600.0f}}) {
    SCOPED_TRACE(c.scene);
    StartEngine();
    Ok("pref int SelectedMode " + std::to_string(c.mode));
    Ok("pref int CurrentLevel 2");
    StartLevel(c.scene);
    ConfirmObjective();
    Ok("autopilot on");
    const std::vector<GameObject*> cars = AllCars();
    float closest = 1e9f;
    bool won = false;
    for (int frame = 0; frame < static_cast<int>(c.limit * 60) && !won; ++frame) {
      Frames(1);
      for (GameObject* car : cars) closest = std::min(closest, GapToBus(car));
      if (frame % 30 == 0) {
        DrainLog();  // the traffic's stops, a line each
        won = IsActive("HUD/GameCompleteDialog");
      }
    }
    EXPECT_TRUE(won) << "bus at " << Ok("get Cars/Bus01")["position"].dump();
    EXPECT_GT(closest, 0.0f) << "the bus and a car touched";
    EXPECT_LT(closest, 8.0f) << "the traffic never came near the bus";
  }
}

TEST_F(TrafficTest, ACheckpointHidesItsGuideWhenSomethingTaggedCheckpointReachesIt) {
  StartLevel("Level2");
  engine::Scene* scene = GetEngine().GetActiveScene();
  GameObject* guide = scene->CreateObject("Guide");
  GameObject* point = scene->CreateObject("Checkpoint");
  point->GetTransform().SetPosition({100, 1, 60});
  auto* volume = point->AddComponent<BoxCollider>();
  volume->SetSize({3, 2, 3});
  volume->SetIsTrigger(true);
  point->AddComponent<CheckPointScript>()->checkpointpath = guide;
  auto walkIn = [&](const char* tag) {
    GameObject* walker = scene->CreateObject(std::string("Walker-") + tag);
    walker->SetTag(tag);
    walker->GetTransform().SetPosition({100, 1, 50});
    walker->AddComponent<BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
    auto* body = walker->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    for (int i = 0; i < 60; ++i) {
      walker->GetTransform().SetPosition(walker->GetTransform().GetPosition() + Vec3(0, 0, 0.2f));
      Frames(1);
    }
  };
  walkIn("Player");
  EXPECT_TRUE(guide->IsActiveSelf()) << "only the checkpoint's tag counts";
  walkIn("checkpoint");
  EXPECT_FALSE(guide->IsActiveSelf());
}

}  // namespace
}  // namespace game
