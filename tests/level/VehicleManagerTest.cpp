// Which bus a play scene brings to life, and how the two follow cameras pick and follow it,
// on the real DrivingTest scene.
#include <cmath>
#include <optional>

#include "TestSupport.h"
#include "controls/VehicleStandardInput.h"
#include "level/CamSmoothFollow.h"
#include "level/VehicleManager.h"
#include "platform/vehicle/VehicleCameraController.h"

namespace {

using namespace engine;
using game::CamSmoothFollow;
using game::VehicleManager;
using game::VehicleStandardInput;

class VehicleManagerTest : public testing_support::GameFixture {
 protected:
  /// Loads the test ground with "SelectedBus" set to `bus` (missing when empty) and runs a few frames.
  void LoadWithBus(std::optional<int> bus) {
    Preferences::DeleteAll();
    if (bus) Preferences::SetInt("SelectedBus", *bus);
    Load("DrivingTest");
    Frames(3);
  }
  GameObject* Cars() { return Object("Cars"); }
  std::vector<int> ActiveBuses() {
    std::vector<int> active;
    for (int i = 0; i < Cars()->GetChildCount(); ++i) {
      if (Cars()->GetChild(i)->IsActiveSelf()) active.push_back(i);
    }
    return active;
  }
};

TEST_F(VehicleManagerTest, SelectedBusIsTheOnlyLiveDrivenAndFollowedBus) {
  struct Case {
    std::optional<int> selected;
    int child;  // the child of "Cars" expected to drive
  };
  std::vector<Case> cases;
  for (int n = 1; n <= 16; ++n) cases.push_back({n, n - 1});
  cases.push_back({std::nullopt, 0});  // no choice saved yet: bus 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected ? "SelectedBus " + std::to_string(*c.selected) : std::string("SelectedBus missing"));
    LoadWithBus(c.selected);
    ASSERT_EQ(Cars()->GetChildCount(), 16);
    EXPECT_EQ(ActiveBuses(), std::vector<int>{c.child});
    GameObject* bus = Cars()->GetChild(c.child);
    auto* vehicle = bus->GetComponent<VehicleController>();
    auto* manager = FindObjectOfType<VehicleManager>();
    EXPECT_EQ(manager->defaultVehicle, c.child);
    EXPECT_EQ(manager->GetCurrentVehicle(), vehicle);
    EXPECT_EQ(FindObjectOfType<VehicleStandardInput>()->target, vehicle) << "the input drives it";
    auto* camera = Object("Main Camera")->GetComponent<VehicleCameraController>();
    EXPECT_EQ(camera->target, &bus->GetTransform()) << "the vehicle camera follows it";
    EXPECT_EQ(camera->distance, bus->GetComponent<VehicleViewConfig>()->viewDistance) << "with the bus's own view";
    // The others are held: no throttle, full brake.
    for (int i = 0; i < 16; ++i) {
      if (i == c.child) continue;
      auto* other = Cars()->GetChild(i)->GetComponent<VehicleController>();
      EXPECT_EQ(other->throttleInput, 0.0f);
      EXPECT_EQ(other->brakeInput, 1.0f);
    }
    // It stands where the scene put it.
    EXPECT_NEAR(bus->GetTransform().GetPosition().z, -40.0f, 0.05f);
  }
}

TEST_F(VehicleManagerTest, UnknownBusNumberBringsNoBusToLife) {
  for (int n : {0, 17, -3}) {
    SCOPED_TRACE(n);
    LoadWithBus(n);
    EXPECT_TRUE(ActiveBuses().empty());
    EXPECT_EQ(FindObjectOfType<VehicleStandardInput>()->target, nullptr);
    EXPECT_EQ(Object("Main Camera")->GetComponent<VehicleCameraController>()->target, nullptr);
    EXPECT_TRUE(DrainErrors().empty());
  }
}

// Every bus of the garage is followed (it once froze for buses 5 to 16).
TEST_F(VehicleManagerTest, FollowCameraAimsAtParkingPivotOfEveryBus) {
  struct Case {
    std::optional<int> selected;
    int pivotOf;  // child of "Cars" whose "ParkingPivot" is followed; -1 for none
  };
  const Case cases[] = {{1, 0},   {2, 1},   {4, 3},  {5, 4},   {9, 8},
                        {16, 15}, {17, -1}, {0, -1}, {-3, -1}, {std::nullopt, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected ? "SelectedBus " + std::to_string(*c.selected) : std::string("SelectedBus missing"));
    LoadWithBus(c.selected);
    auto* follow = Object("ParkingCamera")->GetComponent<CamSmoothFollow>();
    if (c.pivotOf < 0) {
      EXPECT_EQ(follow->target, nullptr);
      EXPECT_EQ(Object("ParkingCamera")->GetTransform().GetPosition(), Vec3(4.5f, 12.0f, -60.0f))
          << "stays where the scene put it";
    } else {
      EXPECT_EQ(follow->target, Cars()->GetChild(c.pivotOf)->GetTransform().Find("ParkingPivot"));
    }
  }
}

/// Heading of a camera, degrees in (-180, 180].
float HeadingOf(const Transform& t) {
  return DeltaAngle(0.0f, t.GetEulerAngles().y);
}

TEST_F(VehicleManagerTest, FollowCameraTakesBusHeadingAtRestAndTravelDirectionWhenReversing) {
  Preferences::SetInt("SelectedBus", 1);
  Load("DrivingTest");
  // Turned before the camera's first update: standing still, the camera takes the bus's heading.
  GameObject* bus = Cars()->GetChild(0);
  bus->GetTransform().SetEulerAngles({0, 40, 0});
  Frames(1);
  auto* follow = Object("ParkingCamera")->GetComponent<CamSmoothFollow>();
  ASSERT_NE(follow->target, nullptr);
  EXPECT_NEAR(follow->wantedRotationAngle, 40.0f, 0.5f);
  EXPECT_FALSE(follow->reset);
  // The first update puts the camera straight behind the bus at its height, not on its way there.
  const Vec3 pivot = follow->target->GetPosition();
  const Vec3 behindPivot =
      pivot - glm::angleAxis(glm::radians(40.0f), engine::kUp) * engine::kForward * follow->distance;
  const Vec3 first = Object("ParkingCamera")->GetTransform().GetPosition();
  EXPECT_NEAR(glm::distance(Vec3(first.x, 0.0f, first.z), Vec3(behindPivot.x, 0.0f, behindPivot.z)), 0.0f, 0.05f);
  EXPECT_NEAR(first.y, pivot.y + follow->height, 0.05f);
  Seconds(3);
  Transform& camera = Object("ParkingCamera")->GetTransform();
  EXPECT_NEAR(HeadingOf(camera), 40.0f, 2.0f) << "turned towards the bus's heading";
  EXPECT_NEAR(camera.GetPosition().y, follow->target->GetPosition().y + follow->height, 0.3f);
  const Vec3 behind = follow->target->GetPosition() - camera.GetPosition();
  EXPECT_NEAR(std::hypot(behind.x, behind.z), follow->distance, 0.3f);

  // Paused: a frame of no time leaves the tracked velocity alone.
  const Vec3 tracked = follow->currentVelocity;
  Time::SetTimeScale(0.0f);
  Frames(3);
  EXPECT_EQ(follow->currentVelocity, tracked);
  Time::SetTimeScale(1.0f);

  // Reversing faster than 1 m/s: the camera swings round to face the way the bus travels.
  Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput -1");
  Seconds(8);
  ASSERT_LT(bus->GetComponent<VehicleController>()->GetSpeed(), -1.0f);
  EXPECT_NEAR(std::abs(DeltaAngle(40.0f, follow->wantedRotationAngle)), 180.0f, 5.0f);
  const Vec3 toCamera = camera.GetPosition() - bus->GetTransform().GetPosition();
  EXPECT_GT(glm::dot(toCamera, bus->GetTransform().GetForward()), 5.0f) << "now in front of the bus";

  // Without velocity-follow it keeps to the bus's own heading, behind it.
  follow->followVelocity = false;
  Seconds(3);
  EXPECT_NEAR(follow->wantedRotationAngle, bus->GetTransform().GetEulerAngles().y, 0.5f);
  EXPECT_LT(glm::dot(camera.GetPosition() - bus->GetTransform().GetPosition(), bus->GetTransform().GetForward()), 0.0f);
}

}  // namespace
