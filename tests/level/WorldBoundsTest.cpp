#include <cmath>
#include <string>

#include "city/OnFootLevel.h"

using namespace engine;

namespace game {
namespace {

using engine::Vec3;

/// The play scenes closed by their walls and watched by their WorldBounds, played as a new player
/// would: missing a turn, driving on into the edge, walking off, falling through.
class WorldBoundsTest : public OnFootLevel {
 protected:
  void Drive(const std::string& scene) {
    Ok("pref int SelectedMode " + std::string(scene == "CityStuntMode" ? "1" : "2"));
    Ok("pref int CurrentLevel 1");
    StartLevel(scene);
    ConfirmObjective();
    Frames(2);
  }
  /// Inside the town's walls and above its ground (the levels' city; the city mode's town reaches
  /// further east).
  static bool InTown(Vec3 p, bool town = false) {
    return p.x > -84.0f && p.x < (town ? 484.0f : 284.0f) && p.z > -84.0f && p.z < 484.0f && p.y > -3.0f;
  }
  /// Bring-backs so far (none in a scene without WorldBounds).
  int BringBacks() {
    Json reply = Run("field WorldBounds WorldBounds bringBacks");
    return reply.value("ok", false) ? reply["value"].get<int>() : 0;
  }
  bool Fading() {
    Json reply = Run("get WorldBounds/BoundsFade/Fade");
    return reply.value("ok", false) && reply["activeInHierarchy"].get<bool>();
  }
  float Clock() { return Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(); }
  /// Puts the bus upright and at rest at `where`, facing `yaw` degrees, and lets it settle.
  void StandBus(Vec3 where, float yaw = 0.0f) {
    engine::Transform& t = Bus()->GetTransform();
    t.SetPosition(where);
    t.SetEulerAngles({0, yaw, 0});
    auto* body = Bus()->GetComponent<engine::Rigidbody>();
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
    Frames(60);
  }
  /// Heading of the bus in degrees, 0 ... 360.
  float BusYaw() {
    const Vec3 f = Bus()->GetTransform().GetForward();
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    return yaw < 0.0f ? yaw + 360.0f : yaw;
  }
  /// Runs frames until `done` holds, at most `seconds`; returns the seconds it took (-1: never).
  template <class Done>
  float SecondsUntil(float seconds, Done done) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      if (done()) return static_cast<float>(i) / 60.0f;
      Frames(1);
    }
    return done() ? seconds : -1.0f;
  }
  bool BusBackOnTheRoad() {
    const Vec3 p = BusPosition();
    return InTown(p, true) && p.y > -0.5f && p.y < 1.5f && Bus()->GetTransform().GetUp().y > 0.95f && !Fading();
  }
};

// A new player who misses the route's turn, or takes the city mode's start road to its end,
// drives on at full throttle into the town's edge: the wall there holds the bus, on the ground.
TEST_F(WorldBoundsTest, DrivingStraightOnAtFullThrottleEndsAtTheTownsWallNotOffItsEdge) {
  for (const char* scene : {"Level1", "CityStuntMode"}) {
    SCOPED_TRACE(scene);
    Drive(scene);
    // Past the first stop, on the road north that the route turns off at the next junction.
    StandBus({3, 0.2f, 130});
    Ok("key down Up");
    float lowest = 100.0f;
    float furthest = -1e9f;
    for (int second = 0; second < 45; ++second) {
      Seconds(1.0f);
      lowest = std::min(lowest, BusPosition().y);
      furthest = std::max(furthest, BusPosition().z);
    }
    Ok("key up Up");
    EXPECT_GT(lowest, -0.5f) << "the bus fell off the ground at " << Ok("get Cars/Bus01")["position"].dump();
    EXPECT_GT(furthest, 440.0f) << "the bus never reached the end of the road";
    EXPECT_TRUE(InTown(BusPosition(), std::string(scene) == "CityStuntMode"))
        << Ok("get Cars/Bus01")["position"].dump();
    EXPECT_EQ(BringBacks(), 0) << "the wall, not the safety net, stops the bus";
  }
}

// Whatever still gets out of the playable space comes back within 2 s to where it was last safe,
// on the lane it drove along, upright and facing along it, and the clock goes on meanwhile.
TEST_F(WorldBoundsTest, ABusOutOfThePlayableSpaceIsBackOnItsLaneWithinTwoSecondsAndTheClockRunsOn) {
  struct Case {
    const char* scene;
    Vec3 safe;  // where the bus drove last, upright on the northbound lane of the road at x = 0
    Vec3 out;   // where it then is: under the ground, past the wall
  };
  for (const Case& c : {Case{"Level1", {3, 0.2f, 300}, {3, -8, 305}}, Case{"Level1", {3, 0.2f, 150}, {-120, 3, 160}},
                        Case{"CityStuntMode", {3, 0.2f, 440}, {3, 1, 560}}}) {
    SCOPED_TRACE(std::string(c.scene) + " out at z " + std::to_string(c.out.z));
    Drive(c.scene);
    StandBus(c.safe);
    const float clockBefore = Clock();
    Bus()->GetTransform().SetPosition(c.out);
    Bus()->GetTransform().SetEulerAngles({20, 130, 70});
    Frames(1);
    const float took = SecondsUntil(3.0f, [&] { return BusBackOnTheRoad(); });
    ASSERT_GE(took, 0.0f) << "not brought back: " << Ok("get Cars/Bus01")["position"].dump();
    EXPECT_LE(took, 2.0f);
    EXPECT_NEAR(BusPosition().x, 3.0f, 0.5f) << "on the lane's centre line";
    EXPECT_NEAR(BusPosition().z, c.safe.z, 15.0f) << "where it was last safe";
    EXPECT_NEAR(BusYaw(), 0.0f, 2.0f) << "facing along the lane";
    if (std::string(c.scene) != "CityStuntMode") {
      EXPECT_NEAR(Clock(), clockBefore - (took + 1.0f / 60.0f), 0.2f) << "the clock went on";
    }
  }
}

// Walking north off the city's ground: the wall stops the walker too, and one put past it is back
// where he last stood within 2 s.
TEST_F(WorldBoundsTest, TheWalkerIsHeldByTheWallAndBroughtBackWhenPutPastIt) {
  Begin("Level3");
  StopAtThePoliceCheck();
  PlaceWalker({8, 0.2f, 455});
  WalkTowards({0, 0, 1}, 50 * 60);
  Lift();
  EXPECT_GT(WalkerPosition().y, -0.5f) << "the walker fell off the ground";
  EXPECT_LT(WalkerPosition().z, 481.0f) << "the walker walked through the wall";
  const Vec3 stood = WalkerPosition();
  PlaceWalker({8, -6, 520});
  Frames(1);
  const float took =
      SecondsUntil(3.0f, [&] { return InTown(WalkerPosition()) && WalkerPosition().y > -0.5f && !Fading(); });
  ASSERT_GE(took, 0.0f) << "the walker stays at " << Ok("get @ExitCarScript.player")["position"].dump();
  EXPECT_LE(took, 2.0f);
  EXPECT_LT(glm::length(WalkerPosition() - stood), 3.0f);
}

// RESET is no lift: tapped three times a second in the air it does nothing and the bus falls.
TEST_F(WorldBoundsTest, ResetTappedInTheAirDoesNotHoldTheBusUp) {
  Drive("Level1");
  StandBus({3, 0.2f, 300});
  Bus()->GetTransform().SetPosition({3, 40, 300});
  // Six taps in 2 s, long before the bus lands: free fall takes it some 20 m down meanwhile.
  for (int tap = 0; tap < 6; ++tap) {
    Ok("key press Return");
    Frames(20);
  }
  EXPECT_LT(BusPosition().y, 25.0f) << "the bus hovers: " << Ok("get Cars/Bus01")["position"].dump();
  EXPECT_EQ(BringBacks(), 0);
}

// On the ground RESET puts a bus that lies on its side back on its wheels on the lane, facing
// along it, with the same fade as any bring-back.
TEST_F(WorldBoundsTest, ResetOnTheGroundPutsABusOnItsSideBackOnItsLane) {
  Drive("Level1");
  StandBus({3, 0.2f, 300});
  Bus()->GetTransform().SetPosition({6, 1.6f, 303});
  Bus()->GetTransform().SetEulerAngles({0, 70, 90});
  Seconds(2.0f);
  ASSERT_LT(Bus()->GetTransform().GetUp().y, 0.5f) << "the bus should lie on its side";
  Ok("key press Return");
  Frames(2);
  EXPECT_TRUE(Fading()) << "the screen fades";
  const float took = SecondsUntil(2.0f, [&] { return BusBackOnTheRoad(); });
  ASSERT_GE(took, 0.0f);
  EXPECT_NEAR(BusPosition().x, 3.0f, 0.5f);
  EXPECT_NEAR(BusYaw(), 0.0f, 2.0f);
  EXPECT_FALSE(Fading());
}

}  // namespace
}  // namespace game
