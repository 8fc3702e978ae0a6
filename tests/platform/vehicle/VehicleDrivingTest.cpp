// How the buses drive, measured in the real physics on the DrivingTest ground: pulling away,
// top speed on the flat, braking from 50 km/h, a city corner at 20 km/h, reversing, and
// staying settled at rest. Every bus of the garage is measured; the numbers are printed. Each
// kind drives as it looks, and the garage's figures are what the bus does.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

namespace {

using namespace engine;

constexpr float kStep = Clock::kFixedStep;
constexpr float kKmh = 3.6f;

/// One bus on the test ground, driven straight through its controller's inputs.
class BusOnGround {
 public:
  BusOnGround(Engine& engine, int bus) : engine_(engine) {
    Preferences::SetInt("SelectedBus", bus);
    auto error = engine.LoadSceneNow("DrivingTest");
    EXPECT_FALSE(error.has_value()) << *error;
    char name[16];
    std::snprintf(name, sizeof name, "Cars/Bus%02d", bus);
    object_ = engine.GetActiveScene()->FindPath(name);
    // Take the input component out of the way: these runs set the controller's inputs directly.
    if (GameObject* input = engine.GetActiveScene()->FindPath("VehicleInput")) input->SetActive(false);
    if (GameObject* hud = engine.GetActiveScene()->FindPath("Canvas")) hud->SetActive(false);
    Steps(1);
    vehicle_ = object_->GetComponent<VehicleController>();
    body_ = object_->GetComponent<Rigidbody>();
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      engine_.Frame(kStep);
      maxRoll_ = std::max(maxRoll_, Roll());
      maxPitch_ = std::max(maxPitch_, Pitch());
    }
  }
  /// Places the bus at rest at `position`, heading along +z.
  void Place(Vec3 position) {
    object_->GetTransform().SetPosition(position);
    object_->GetTransform().SetRotation(Quat(1, 0, 0, 0));
    body_->SetVelocity(Vec3(0.0f));
    body_->SetAngularVelocity(Vec3(0.0f));
    Drive(0, 0, 0);
    Steps(100);
    maxRoll_ = maxPitch_ = 0.0f;
  }
  void Drive(float throttle, float brake, float steer) {
    vehicle_->throttleInput = throttle;
    vehicle_->brakeInput = brake;
    vehicle_->steerInput = steer;
  }
  float Speed() const { return vehicle_->GetSpeed(); }
  Vec3 Position() const { return object_->GetTransform().GetPosition(); }
  float Heading() const { return object_->GetTransform().GetEulerAngles().y; }
  /// Lean sideways and nose up/down, degrees.
  float Roll() const { return glm::degrees(std::asin(std::abs(object_->GetTransform().GetRight().y))); }
  float Pitch() const { return glm::degrees(std::asin(std::abs(object_->GetTransform().GetForward().y))); }
  float MaxRoll() const { return maxRoll_; }
  float MaxPitch() const { return maxPitch_; }
  VehicleController& Vehicle() { return *vehicle_; }

  /// Full throttle until `speed` (m/s) or `limit` seconds; the time taken.
  float AccelerateTo(float speed, float limit) {
    Drive(1, 0, 0);
    float t = 0.0f;
    while (Speed() < speed && t < limit) {
      Steps(1);
      t += kStep;
    }
    return t;
  }

 private:
  Engine& engine_;
  GameObject* object_ = nullptr;
  VehicleController* vehicle_ = nullptr;
  Rigidbody* body_ = nullptr;
  float maxRoll_ = 0.0f;
  float maxPitch_ = 0.0f;
};

class VehicleDrivingTest : public testing_support::GameFixture {};

struct BrokenState {
  const char* name;
  bool position;  // else the velocity
  float value;
};

// A bus whose physics state went NaN or infinite is put back on its wheels where it last was
// sound, at rest, and the speedometer shows 0 rather than converting a NaN to an integer.
TEST_F(VehicleDrivingTest, BusWithANonFiniteStateIsPutBackOnItsWheels) {
  const BrokenState cases[] = {{"NaN velocity", false, std::nanf("")},
                               {"infinite velocity", false, INFINITY},
                               {"NaN position", true, std::nanf("")}};
  for (const BrokenState& c : cases) {
    SCOPED_TRACE(c.name);
    BusOnGround bus(GetEngine(), 1);
    bus.Place({4.5f, 0.0f, -600.0f});
    bus.AccelerateTo(5.0f, 20.0f);
    const Vec3 before = bus.Position();
    GameObject* object = GetEngine().GetActiveScene()->FindPath("Cars/Bus01");
    if (c.position) {
      object->GetTransform().SetPosition(Vec3(c.value, 0.0f, 0.0f));
    } else {
      object->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.0f, 0.0f, c.value));
    }
    bus.Drive(0, 0, 0);
    bus.Steps(150);
    const Vec3 after = bus.Position();
    ASSERT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
    EXPECT_LT(glm::distance(after, before), 10.0f) << "back where it last was sound";
    EXPECT_LT(std::abs(bus.Speed()), 0.1f);
    EXPECT_LT(bus.Roll(), 2.0f);
    EXPECT_EQ(bus.Vehicle().GetGroundedWheelCount(), 4);
    EXPECT_TRUE(std::isfinite(Preferences::GetFloat("BusSpeed", 0.0f)));
  }
}

/// Bus numbers of the kinds the handling sets apart.
constexpr int kCityBus = 1;
constexpr int kCoach = 2;
constexpr int kArticulated = 4;
constexpr int kMinibus = 6;
constexpr int kLuxuryCoach = 16;

TEST_F(VehicleDrivingTest, EveryBusDrivesLikeAHeavyBus) {
  std::array<float, 17> tops{}, pulls{}, radii{};
  std::printf(
      "bus | 0-50 km/h s | top km/h | 50-0 m | corner at 20 km/h: s, radius m, roll deg | reverse km/h | "
      "rest drift m\n");
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE("bus " + std::to_string(n));
    BusOnGround bus(GetEngine(), n);

    // Standing still with nothing pressed it stays put and level.
    bus.Place({4.5f, 0.0f, -600.0f});
    const Vec3 start = bus.Position();
    bus.Steps(100);
    const float drift = glm::distance(bus.Position(), start);
    EXPECT_LT(drift, 0.02f);
    EXPECT_LT(bus.Roll(), 1.0f);
    EXPECT_EQ(bus.Vehicle().GetGroundedWheelCount(), 4);

    // Pulls away smoothly (no jerk: the first half second gains less than 0.5 m/s) and builds up.
    bus.Drive(1, 0, 0);
    bus.Steps(25);
    EXPECT_LT(bus.Speed(), 0.5f) << "the throttle comes in gently";
    EXPECT_GT(bus.Speed(), 0.05f);
    const float to50 = 0.5f + bus.AccelerateTo(50.0f / kKmh, 40.0f);
    EXPECT_GT(to50, 8.0f) << "a bus, not a car";
    EXPECT_LT(to50, 22.0f);

    // Top speed on the flat: hold full throttle until it stops rising.
    bus.AccelerateTo(200.0f, 45.0f);
    const float top = bus.Speed() * kKmh;
    EXPECT_GT(top, 75.0f);
    EXPECT_LT(top, 120.0f);
    EXPECT_NEAR(top, bus.Vehicle().SteadyTopSpeed() * kKmh, 2.0f) << "the figure the garage shows";
    EXPECT_LT(bus.MaxPitch(), 3.0f);

    // Full brake from 50 km/h.
    bus.Place({4.5f, 0.0f, -600.0f});
    bus.AccelerateTo(50.0f / kKmh, 40.0f);
    const Vec3 brakeAt = bus.Position();
    const float brakeSpeed = bus.Speed();
    bus.Drive(0, 1, 0);
    for (int i = 0; i < 1000 && std::abs(bus.Speed()) > 0.05f; ++i) bus.Steps(1);
    const float stop = glm::distance(bus.Position(), brakeAt);
    EXPECT_GT(stop, 19.0f);
    EXPECT_LT(stop, 28.0f);
    // What the brakes alone give (v² / 2a; drag and rolling resistance take 3 % off that): an
    // engine still pulling under the brake adds metres and fails this.
    const float brakesOnly = brakeSpeed * brakeSpeed / (2.0f * bus.Vehicle().brakeDeceleration);
    EXPECT_GT(stop, 0.93f * brakesOnly);
    EXPECT_LT(stop, 1.02f * brakesOnly) << "the engine keeps pulling under the brake";
    EXPECT_LT(std::abs(bus.Position().x - brakeAt.x), 0.5f) << "stops in a straight line";

    // A city corner at 20 km/h with full lock: it turns without leaning over.
    bus.Place({4.5f, 0.0f, -600.0f});
    bus.AccelerateTo(20.0f / kKmh, 20.0f);
    const float headingBefore = bus.Heading();
    bus.Drive(0.3f, 0, 1);
    float turned = 0.0f;
    const Vec3 cornerStart = bus.Position();
    int cornerSteps = 0;
    for (int i = 0; i < 400 && turned < 90.0f; ++i, ++cornerSteps) {
      bus.Steps(1);
      turned = std::abs(DeltaAngle(headingBefore, bus.Heading()));
      if (bus.Speed() > 20.0f / kKmh)
        bus.Drive(0, 0.2f, 1);
      else
        bus.Drive(0.3f, 0, 1);
    }
    EXPECT_GE(turned, 90.0f) << "turns a right angle within 8 s";
    EXPECT_LT(bus.MaxRoll(), 8.0f);
    EXPECT_EQ(bus.Vehicle().GetGroundedWheelCount(), 4);
    const float cornerRoll = bus.MaxRoll();
    // A right angle turned from straight: the bus moved about one radius along and one across.
    const Vec3 cornerMove = bus.Position() - cornerStart;
    const float cornerRadius = 0.5f * (std::abs(cornerMove.x) + std::abs(cornerMove.z));

    // Reverses, governed to a walking pace.
    bus.Place({4.5f, 0.0f, -600.0f});
    bus.Drive(-1, 0, 0);
    bus.Steps(400);
    const float reverse = bus.Speed() * kKmh;
    EXPECT_LT(reverse, -10.0f);
    EXPECT_GT(reverse, -25.0f);

    std::printf("%2d | %5.1f | %5.1f | %5.1f | %4.1f, %4.1f, %3.1f | %5.1f | %.4f\n", n, to50, top, stop,
                static_cast<float>(cornerSteps) * kStep, cornerRadius, cornerRoll, reverse, drift);
    tops[n] = top;
    pulls[n] = to50;
    radii[n] = cornerRadius;
  }
  // Each kind as it looks: the minibus pulls away first and turns tightest, the articulated bus
  // needs the widest corner, the coaches run fastest; and the dearest bus beats the free one.
  EXPECT_LT(radii[kMinibus] + 1.0f, radii[kCityBus]);
  EXPECT_LT(radii[kCityBus] + 1.0f, radii[kArticulated]);
  EXPECT_LT(pulls[kMinibus] + 1.0f, pulls[kCityBus]);
  EXPECT_GT(tops[kCoach], tops[kCityBus] + 10.0f);
  EXPECT_GT(tops[kLuxuryCoach], tops[kCityBus] + 10.0f);
  EXPECT_LT(pulls[kLuxuryCoach] + 1.0f, pulls[kCityBus]);
}

/// A figure's number from a garage line such as "Top speed 93 km/h".
float NumberIn(const std::string& line) {
  const size_t digit = line.find_first_of("0123456789");
  return digit == std::string::npos ? -1.0f : std::stof(line.substr(digit));
}

// The garage's top speed and turning circle, read off its panels in both units, against what
// the bus does flat out and at full lock on the test ground.
TEST_F(VehicleDrivingTest, TheGarageShowsWhatEachBusDoes) {
  struct Shown {
    float kmh = 0.0f, mph = 0.0f, metres = 0.0f, feet = 0.0f;
  };
  for (int n : {kCityBus, kCoach, kArticulated, kMinibus, kLuxuryCoach}) {
    SCOPED_TRACE("bus " + std::to_string(n));
    Shown shown;
    for (int miles : {0, 1}) {
      Preferences::SetInt("SpeedUnits", miles);
      ASSERT_FALSE(GetEngine().LoadSceneNow("BusSelection").has_value());
      GetEngine().Frame(kStep);
      const std::string panel = "Canvas/Infos/busInfo" + std::to_string(n + 4) + "/";
      const auto line = [&](const char* row) {
        GameObject* object = GetEngine().GetActiveScene()->FindPath(panel + row);
        return object != nullptr ? object->GetComponent<Text>()->text : std::string();
      };
      const std::string speed = line("Speed"), turn = line("Turn");
      EXPECT_NE(speed.find(miles ? " mph" : " km/h"), std::string::npos) << speed;
      EXPECT_NE(turn.find(miles ? " ft" : " m"), std::string::npos) << turn;
      (miles ? shown.mph : shown.kmh) = NumberIn(speed);
      (miles ? shown.feet : shown.metres) = NumberIn(turn);
    }
    Preferences::SetInt("SpeedUnits", 0);

    BusOnGround bus(GetEngine(), n);
    bus.Place({4.5f, 0.0f, -600.0f});
    bus.AccelerateTo(200.0f, 45.0f);
    const float top = bus.Speed();
    EXPECT_NEAR(shown.kmh, top * kKmh, 3.0f);
    EXPECT_NEAR(shown.mph, top * kKmh * 0.621371f, 2.0f);

    // Full lock at a crawl: the front wheels trace the circle the garage names.
    bus.Place({4.5f, 0.0f, -600.0f});
    bus.AccelerateTo(2.0f, 20.0f);
    float lowX = 1e9f, highX = -1e9f;
    for (int i = 0; i < 3000; ++i) {
      bus.Drive(bus.Speed() < 2.0f ? 0.3f : 0.0f, 0.0f, 1.0f);
      bus.Steps(1);
      lowX = std::min(lowX, bus.Position().x);
      highX = std::max(highX, bus.Position().x);
    }
    // The body's origin runs inside the front wheels' circle: between the rear axle's and it.
    const float across = highX - lowX;
    EXPECT_LT(across, shown.metres + 1.0f);
    EXPECT_GT(across, 0.6f * shown.metres);
    EXPECT_NEAR(shown.feet, shown.metres * 3.28084f, 3.5f);
  }
}

}  // namespace
