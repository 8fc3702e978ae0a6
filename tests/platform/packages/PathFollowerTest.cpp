// The path mover: walks its points at its speed, turning to face the way it goes, only while
// enabled; pauses for as long as it is told and goes on from where it stopped; follows a path
// of objects that moves with them; stands still while the game is paused.
#include <cmath>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "platform/core/Time.h"
#include "platform/packages/pathfollower/PathFollower.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 50.0f;

// A walker at the origin with a disabled mover on an L-shaped path (10 m north, then 6 m east),
// and a second walker whose path is two objects under a parent that the test can move.
constexpr const char* kScene = R"({"objects": [
  {"name": "Walker", "components": [
    {"type": "PathFollower", "enabled": false, "speed": 2, "points": [[0, 0, 10], [6, 0, 10]]}]},
  {"name": "Stop", "position": [100, 0, 0], "children": [
    {"name": "Guide", "children": [
      {"name": "P0", "position": [0, 0, 4]},
      {"name": "P1", "position": [-4, 0, 4]}]},
    {"name": "Passenger", "components": [
      {"type": "PathFollower", "enabled": false, "speed": 1, "waypoints": ["Stop/Guide/P0", "Stop/Guide/P1"]}]}]}
]})";

class PathFollowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.Path() / "scenes");
    std::ofstream(dir_.Path() / "scenes" / "build.json") << R"({"scenes": ["Walk"]})";
    std::ofstream(dir_.Path() / "scenes" / "Walk.json") << kScene;
    EngineConfig config;
    config.assetsDir = dir_.Path();
    engine_ = std::make_unique<Engine>(config);
    ASSERT_FALSE(engine_->LoadSceneNow("Walk"));
    Log::Drain();
  }
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) engine_->Frame(kDt);
  }
  GameObject* Find(const char* path) { return engine_->GetActiveScene()->FindPath(path); }
  PathFollower& Mover(const char* path) { return *Find(path)->GetComponent<PathFollower>(); }
  Vec3 Position(const char* path) { return Find(path)->GetTransform().GetPosition(); }
  float Yaw(const char* path) { return Find(path)->GetTransform().GetEulerAngles().y; }

  testing_support::TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(PathFollowerTest, WalksItsPointsAtItsSpeedFacingTheWayItGoesOnlyOnceEnabled) {
  Seconds(2.0f);
  ExpectNear(Position("Walker"), {0, 0, 0}, "a disabled mover waits where the scene put it");

  Mover("Walker").SetEnabled(true);
  struct Sample {
    float after;  // seconds since the previous sample
    Vec3 position;
    float yaw;
    bool finished;
  };
  const Sample samples[] = {
      {2.5f, {0, 0, 5}, 0.0f, false},    // 2 m/s north
      {2.5f, {0, 0, 10}, 0.0f, false},   // at the corner exactly, not cut short
      {1.5f, {3, 0, 10}, 90.0f, false},  // round the corner, now facing east
      {2.0f, {6, 0, 10}, 90.0f, true},   // the last point: it stops there ...
      {3.0f, {6, 0, 10}, 90.0f, true},   // ... and stays
  };
  for (const Sample& s : samples) {
    Seconds(s.after);
    ExpectNear(Position("Walker"), s.position, "position");
    EXPECT_NEAR(Yaw("Walker"), s.yaw, 0.01f);
    EXPECT_EQ(Mover("Walker").IsFinished(), s.finished);
  }
}

TEST_F(PathFollowerTest, PausesWithoutATimeLimitAndResumesFromWhereItStopped) {
  PathFollower& mover = Mover("Walker");
  mover.SetEnabled(true);
  Seconds(2.0f);
  ExpectNear(Position("Walker"), {0, 0, 4}, "before the pause");
  mover.Pause();
  Seconds(30.0f);
  ExpectNear(Position("Walker"), {0, 0, 4}, "paused for as long as it takes");
  EXPECT_TRUE(mover.IsPaused());
  mover.Resume();
  Seconds(1.0f);
  ExpectNear(Position("Walker"), {0, 0, 6}, "on from the same place, not from the start");

  // The game's pause (time scale 0) holds it too, and normal time lets it go on.
  Time::SetTimeScale(0.0f);
  Seconds(5.0f);
  ExpectNear(Position("Walker"), {0, 0, 6}, "frozen time");
  Time::SetTimeScale(1.0f);
  Seconds(1.0f);
  ExpectNear(Position("Walker"), {0, 0, 8}, "after the freeze");

  // Switching the mover off and on again keeps its place on the path as well.
  mover.SetEnabled(false);
  Seconds(2.0f);
  mover.SetEnabled(true);
  Seconds(2.0f);
  ExpectNear(Position("Walker"), {2, 0, 10}, "disabled, then enabled");
}

TEST_F(PathFollowerTest, FollowsAPathOfObjectsThatMovesWithThem) {
  // The whole stop is moved before the passenger sets off: the path goes with it.
  Find("Stop")->GetTransform().SetPosition({50, 0, 20});
  Mover("Stop/Passenger").SetEnabled(true);
  Seconds(3.5f);
  ExpectNear(Position("Stop/Passenger"), {50, 0, 23.5f}, "towards the first guide point at 1 m/s");
  EXPECT_NEAR(Yaw("Stop/Passenger"), 0.0f, 0.01f);
  Seconds(2.5f);
  ExpectNear(Position("Stop/Passenger"), {48, 0, 24}, "towards the second, heading west");
  EXPECT_NEAR(Yaw("Stop/Passenger"), 270.0f, 0.01f);
  Seconds(3.0f);
  ExpectNear(Position("Stop/Passenger"), {46, 0, 24}, "arrived");
  EXPECT_TRUE(Mover("Stop/Passenger").IsFinished());
}

TEST_F(PathFollowerTest, WithAnAccelerationItSetsOffGentlyEveryTimeItStartsAndStopsAtOnce) {
  PathFollower& mover = Mover("Walker");
  mover.acceleration = 1.0f;  // 2 s to its 2 m/s, over the first 2 m
  // Each start from standing: at the scene's start, after a pause, after being switched off.
  for (const char* start : {"enabled", "resumed", "re-enabled"}) {
    SCOPED_TRACE(start);
    const float from = Position("Walker").z;
    if (std::string(start) == "enabled") mover.SetEnabled(true);
    if (std::string(start) == "resumed") mover.Resume();
    if (std::string(start) == "re-enabled") mover.SetEnabled(true);
    Seconds(1.0f);
    EXPECT_NEAR(mover.GetCurrentSpeed(), 1.0f, 0.03f);
    EXPECT_NEAR(Position("Walker").z - from, 0.5f, 0.03f);
    Seconds(1.0f);
    EXPECT_NEAR(mover.GetCurrentSpeed(), 2.0f, 1e-4f) << "never beyond its speed";
    Seconds(0.5f);
    EXPECT_NEAR(Position("Walker").z - from, 3.0f, 0.03f);
    if (std::string(start) == "resumed") {
      mover.SetEnabled(false);
    } else {
      mover.Pause();
    }
    EXPECT_EQ(mover.GetCurrentSpeed(), 0.0f) << "stops at once";
  }
}

TEST_F(PathFollowerTest, ALongFrameTurnsCornersInsteadOfCuttingThem) {
  PathFollower& mover = Mover("Walker");
  mover.speed = 12.0f;  // 12 m in one frame of 1 s: past the corner by 2 m
  mover.SetEnabled(true);
  engine_->Frame(1.0f / 3.0f);  // the longest frame the clock feeds in one go
  ExpectNear(Position("Walker"), {0, 0, 4}, "one third of a second");
  engine_->Frame(1.0f / 3.0f);
  engine_->Frame(1.0f / 3.0f);
  ExpectNear(Position("Walker"), {2, 0, 10}, "round the corner, on the second leg");
}

}  // namespace
}  // namespace engine
