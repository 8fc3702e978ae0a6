// Every stunt course is won by the test driver in real physics within its time limit, using the
// nitro cans where the course needs them, and lost by a bus that steers off into a fail zone;
// the tallest ramp throws the bus over its gap onto the landing, wheels down, and it drives on.
#include <algorithm>
#include <cmath>

#include "StuntLevel.h"
#include "stunt/StuntFinalPosition.h"

namespace game {
namespace {

struct CourseCase {
  int level;
  bool needsNitro;  // a jump of the course cannot be cleared without the boost
  int bus;          // "SelectedBus": the city bus, the 18 m articulated bus and the long coaches too
};

const CourseCase kCourses[] = {{4, false, 1}, {6, true, 4}, {7, true, 2}, {8, true, 16}, {9, true, 12}, {10, true, 1}};

class StuntLevelsTest : public StuntLevel {};

TEST_F(StuntLevelsTest, TheTestDriverWinsEveryCourseInTime) {
  for (const CourseCase& c : kCourses) {
    SCOPED_TRACE(testing::Message() << "Level" << c.level << ", bus " << c.bus);
    StartEngine();
    Ok("pref int SelectedBus " + std::to_string(c.bus));
    StartCourse(c.level);
    const float limit = Field("@GameplayScript", "GameplayScript", "LevelTime").get<float>();
    Ok("autopilot on");
    bool won = false;
    bool boosted = false;
    float lastFuel = Fuel();
    float highest = 0.0f;
    for (double t = 0.0; t < limit && !won; t += 0.25) {
      Frames(15);
      ASSERT_FALSE(IsActive("HUD/GameFailDialog")) << "lost at " << t << " s, bus at " << BusPosition(c.bus).x << ", "
                                                   << BusPosition(c.bus).y << ", " << BusPosition(c.bus).z;
      // Only the boost burns fuel: a bar that went down was used.
      const float fuel = Fuel();
      boosted = boosted || fuel < lastFuel;
      lastFuel = fuel;
      highest = std::max(highest, BusPosition(c.bus).y);
      won = IsActive("HUD/GameCompleteDialog");
    }
    ASSERT_TRUE(won) << "bus at " << BusPosition(c.bus).x << ", " << BusPosition(c.bus).z;
    EXPECT_TRUE(StuntFinalPosition::isOver);
    EXPECT_GT(Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(), 0.0f);
    EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 500 * c.level);
    EXPECT_EQ(engine::Preferences::GetInt("totalLevels"), c.level + 1);
    EXPECT_EQ(PlayCount("LevelCompleteSound"), 1);
    EXPECT_EQ(PlayCount("LevelFailsound"), 0);
    EXPECT_EQ(boosted, c.needsNitro);
    EXPECT_LT(highest, kDeckY + 12.0f) << "a jump, not a launch";
  }
}

TEST_F(StuntLevelsTest, SteeringOffTheFirstDeckLosesEveryCourse) {
  for (const CourseCase& c : kCourses) {
    SCOPED_TRACE(testing::Message() << "Level" << c.level);
    StartEngine();
    StartCourse(c.level);
    Pedal(1.0f);
    Steer(1.0f);
    Ok("until HUD/GameFailDialog active 40");
    EXPECT_FALSE(IsActive("HUD/GameCompleteDialog"));
    EXPECT_FLOAT_EQ(TimeScale(), 0.5f);
    EXPECT_LT(BusPosition().y, kDeckY - 5.0f);
    EXPECT_EQ(PlayCount("LevelFailsound"), 1);
  }
}

TEST_F(StuntLevelsTest, OffTheTallestRampTheBusLandsOnItsWheelsAndDrivesOn) {
  StartCourse(10);
  Ok("autopilot on");
  // Level 10's last jump is the tallest ramp of the game.
  const engine::Vec3 lip = Object("Course/Jump3Ramp")->GetTransform().GetPosition();
  const engine::Vec3 landing = Object("Course/Jump3Landing")->GetTransform().GetPosition();
  auto flatDistance = [](engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
  Ok("until-field Cars/Bus01 RigidbodyPause istimescale == true 120");  // the first stunt zone
  // On to the tallest ramp, frame by frame from its foot to well past its landing.
  for (int i = 0; i < 60 * 120 && flatDistance(BusPosition(), lip) > 12.0f; ++i) Frames(1);
  ASSERT_LE(flatDistance(BusPosition(), lip), 12.0f) << "the bus never reached the tallest ramp";
  auto* vehicle = Bus()->GetComponent<engine::VehicleController>();
  float highest = 0.0f;
  float lowest = 1e9f;
  bool airborne = false;
  int frames = 0;
  while (flatDistance(BusPosition(), landing) > 4.0f || frames < 30) {
    ASSERT_LT(++frames, 60 * 30) << "the bus did not get to the landing";
    Frames(1);
    highest = std::max(highest, BusPosition().y);
    lowest = std::min(lowest, BusPosition().y);
    airborne = airborne || vehicle->GetGroundedWheelCount() == 0;
    ASSERT_FALSE(IsActive("HUD/failedimage")) << "fell at " << BusPosition().x << ", " << BusPosition().z;
  }
  EXPECT_TRUE(airborne);
  EXPECT_LT(highest, kDeckY + 12.0f);
  EXPECT_GT(lowest, kDeckY - 0.5f) << "through the landing ramp";
  // A second on: all four wheels down, upright, and still going.
  Seconds(1.0f);
  EXPECT_EQ(vehicle->GetGroundedWheelCount(), 4);
  EXPECT_GT(Bus()->GetTransform().GetUp().y, 0.95f);
  EXPECT_GT(vehicle->GetSpeed(), 5.0f);
  EXPECT_NEAR(BusPosition().y, kDeckY, 0.5f);
}

}  // namespace
}  // namespace game
