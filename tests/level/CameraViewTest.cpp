// The driving views: the camera button and C cycle chase, close chase, cockpit and the view
// from above on the real level, and the choice is kept in the saved progress.
#include <algorithm>
#include <cmath>

#include "TestSupport.h"
#include "level/CameraViewScript.h"
#include "platform/vehicle/VehicleCameraController.h"

using namespace engine;

namespace game {
namespace {

using engine::Vec3;

// Each test gets its own engine run on Level1, two frames in. The helpers look the script, camera
// and bus up afresh at each call, because loading a scene replaces them; a reference kept across
// Load would dangle.
class CameraViewTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Progress goes to a file in the test's own temporary directory, so a second StartEngine on
    // the same path picks up what this run saved.
    StartEngine(dir_.Path() / "progress.json");
    Load("Level1");
    Frames(2);
  }
  int View() { return Ok("field @CameraViewScript CameraViewScript view")["value"].get<int>(); }
  engine::Transform& Camera() { return Object("@CameraViewScript")->GetTransform(); }
  engine::Transform& Bus() { return *FindObjectOfType<CameraViewScript>()->bus; }
  /// The bus's forward direction on the ground.
  Vec3 BusForward() {
    // Dropping the height keeps pitch on slopes out of the angle and distance checks.
    const Vec3 f = Bus().GetForward();
    return glm::normalize(Vec3{f.x, 0.0f, f.z});
  }
  /// The camera's heading, degrees, as seen on the ground.
  float CameraHeadingTo(float heading) { return engine::DeltaAngle(heading, Camera().GetEulerAngles().y); }

  testing_support::TempDir dir_;
};

TEST_F(CameraViewTest, CIsCyclingTheFourViewsAndEachPutsTheCameraWhereItBelongs) {
  ASSERT_EQ(View(), 0);
  // Measured before any key press, as the yardstick for the close chase: from 10 metres, the next
  // view must come under 8.
  const float chaseDistance = glm::distance(Camera().GetPosition(), Bus().GetPosition());

  Ok("key press C");
  Ok("frames 30");
  EXPECT_EQ(View(), 1);
  EXPECT_LT(glm::distance(Camera().GetPosition(), Bus().GetPosition()), chaseDistance * 0.8f) << "the close chase";

  Ok("key press C");
  Ok("frames 2");
  EXPECT_EQ(View(), 2);
  // Taken in the bus's own space, so the signs of x and z mean left and front whichever way the
  // bus faces.
  const Vec3 seat = Bus().InverseTransformPoint(Camera().GetPosition());
  EXPECT_LT(seat.x, 0.0f) << "the driver sits on the left";
  EXPECT_GT(seat.z, 3.0f) << "at the front";
  EXPECT_GT(glm::dot(Camera().GetForward(), Bus().GetForward()), 0.95f) << "looking down the road";
  EXPECT_FALSE(Object("@CameraViewScript")->GetComponent<engine::VehicleCameraController>()->IsEnabled());

  Ok("key press C");
  Ok("frames 2");
  EXPECT_EQ(View(), 3);
  EXPECT_NEAR(Camera().GetPosition().y - Bus().GetPosition().y, CameraViewScript::kTopDownHeight, 0.01f);
  EXPECT_LT(Camera().GetForward().y, -0.99f) << "looking straight down";

  Ok("key press C");
  Ok("frames 2");
  EXPECT_EQ(View(), 0) << "round to the chase again";
  EXPECT_TRUE(Object("@CameraViewScript")->GetComponent<engine::VehicleCameraController>()->IsEnabled());
}

TEST_F(CameraViewTest, TheChosenViewIsKeptAcrossRunsAndABadSavedValueKeepsTheChase) {
  // Two steps from the default 0 reach view 2 without going through the key.
  Ok("call @CameraViewScript CameraViewScript NextView");
  Ok("call @CameraViewScript CameraViewScript NextView");
  ASSERT_EQ(View(), 2);
  StartEngine(dir_.Path() / "progress.json");  // quit and start again
  Load("Level1");
  Frames(2);
  EXPECT_EQ(View(), 2) << "the cockpit again";

  // 17 lies outside the four views, 0 to 3. The level is loaded again because the running script
  // already holds its view.
  Ok("pref int CameraView 17");
  Load("Level1");
  Frames(2);
  EXPECT_EQ(View(), 0);
}

TEST_F(CameraViewTest, TheChaseStaysBehindTheBusWhileItReverses) {
  Ok("tap HUD/ObjectiveDialog/Panel/OkButton");
  const Vec3 start = Bus().GetPosition();
  // From rest, through the slow start (where the camera used to turn sideways), to full reverse.
  Ok("key down Down");
  float worstDegrees = 0.0f;
  for (int frame = 0; frame < 360; ++frame) {
    // Sampling after every frame catches a brief swing that a check of the final pose would miss.
    Frames(1);
    Vec3 toCamera = Camera().GetPosition() - Bus().GetPosition();
    toCamera.y = 0.0f;
    const float behind = glm::dot(glm::normalize(toCamera), -BusForward());
    // Rounding can push the cosine just past 1, where acos gives NaN; std::max would then keep the
    // old worst and skip the frame unnoticed.
    worstDegrees = std::max(worstDegrees, glm::degrees(std::acos(std::clamp(behind, -1.0f, 1.0f))));
  }
  Ok("key up Down");
  // Distance along the bus's backward direction. Without this check, a bus that never moved would
  // pass the angle test.
  const float backed = glm::dot(Bus().GetPosition() - start, -BusForward());
  ASSERT_GT(backed, 8.0f) << "the bus reversed";
  EXPECT_LT(worstDegrees, 20.0f) << "the camera left its place behind the bus";
  EXPECT_GT(glm::dot(Camera().GetForward(), BusForward()), 0.8f) << "looking the way the bus faces";
}

TEST_F(CameraViewTest, TheViewFromAboveLooksAheadAndTurnsSmoothly) {
  Ok("call @CameraViewScript CameraViewScript SetView 3");
  Frames(2);
  const float fieldOfView = Object("@CameraViewScript")->GetComponent<engine::Camera>()->fieldOfView;
  // Half the length of ground in the picture: a height of 52 and a field of 60 degrees give about
  // 30 metres.
  const float halfSpan = (Camera().GetPosition().y - Bus().GetPosition().y) * std::tan(glm::radians(fieldOfView) / 2);
  // Looking straight down, the camera's own ground position is the picture's centre. With a half
  // span of 30 and a centre 18 ahead, the road shows 48 metres ahead and 12 behind.
  const float centreAhead = glm::dot(Camera().GetPosition() - Bus().GetPosition(), BusForward());
  EXPECT_GE(centreAhead + halfSpan, 45.0f) << "metres of road shown ahead of the bus";
  EXPECT_GE(halfSpan - centreAhead, 8.0f) << "the bus itself stays in view";
  // Kept from before the turn, so the camera's offset from it should run from 0 to 90.
  const float heading = Bus().GetEulerAngles().y;
  EXPECT_NEAR(CameraHeadingTo(heading), 0.0f, 0.5f) << "the view starts with the bus's heading up";

  // The bus swings round a quarter turn at once: the view follows over a second or two.
  Bus().SetEulerAngles({0.0f, heading + 90.0f, 0.0f});
  Frames(1);
  ASSERT_NEAR(engine::DeltaAngle(heading, Bus().GetEulerAngles().y), 90.0f, 1.0f);
  EXPECT_LT(std::abs(CameraHeadingTo(heading)), 5.0f) << "no jump in one frame";
  float last = CameraHeadingTo(heading);
  for (int frame = 0; frame < 180; ++frame) {
    Frames(1);
    const float now = CameraHeadingTo(heading);
    // Under 3 degrees a frame, a quarter turn needs more than 30 of the 180 frames.
    EXPECT_LT(std::abs(now - last), 3.0f) << "frame " << frame;
    last = now;
  }
  EXPECT_NEAR(last, 90.0f, 3.0f) << "settled on the bus's new heading";
}

}  // namespace
}  // namespace game
