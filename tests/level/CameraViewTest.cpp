// The driving views: the camera button and C cycle chase, close chase, cockpit and the view
// from above on the real level, and the choice is kept in the saved progress.
#include "TestSupport.h"
#include "level/CameraViewScript.h"
#include "platform/vehicle/VehicleCameraController.h"

namespace game {
namespace {

using engine::Vec3;

// Steps through the camera views on the loaded level and checks each by the camera's position and
// direction relative to the bus, along with the view number read through the automation interface.
// The progress file's directory belongs to the fixture, so a test can restart the engine on the
// same file and see what was kept.
class CameraViewTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartEngine(dir_.Path() / "progress.json");
    Load("Level1");
    Frames(2);
  }
  int View() { return Ok("field @CameraViewScript CameraViewScript view")["value"].get<int>(); }
  // Looked up afresh on each call, so it can still be used after a level reload.
  engine::Transform& Camera() { return Object("@CameraViewScript")->GetTransform(); }
  engine::Transform& Bus() { return *FindObjectOfType<CameraViewScript>()->bus; }

  testing_support::TempDir dir_;
};

TEST_F(CameraViewTest, CIsCyclingTheFourViewsAndEachPutsTheCameraWhereItBelongs) {
  ASSERT_EQ(View(), 0);
  // Measured before the first key press, as the baseline that the close chase must undercut by a
  // fifth.
  const float chaseDistance = glm::distance(Camera().GetPosition(), Bus().GetPosition());

  Ok("key press C");
  Ok("frames 30");
  EXPECT_EQ(View(), 1);
  EXPECT_LT(glm::distance(Camera().GetPosition(), Bus().GetPosition()), chaseDistance * 0.8f) << "the close chase";

  Ok("key press C");
  Ok("frames 2");
  EXPECT_EQ(View(), 2);
  // In the bus's own space, left is negative x and forward is positive z wherever the bus stands
  // or faces.
  const Vec3 seat = Bus().InverseTransformPoint(Camera().GetPosition());
  EXPECT_LT(seat.x, 0.0f) << "the driver sits on the left";
  EXPECT_GT(seat.z, 3.0f) << "at the front";
  EXPECT_GT(glm::dot(Camera().GetForward(), Bus().GetForward()), 0.95f) << "looking down the road";
  // The chase controller must be off here, and on again once the cycle returns to view 0.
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
  Ok("call @CameraViewScript CameraViewScript NextView");
  Ok("call @CameraViewScript CameraViewScript NextView");
  ASSERT_EQ(View(), 2);
  // The same path as in setup, so the second engine starts from the progress the first one saved.
  StartEngine(dir_.Path() / "progress.json");  // quit and start again
  Load("Level1");
  Frames(2);
  EXPECT_EQ(View(), 2) << "the cockpit again";

  // Outside the range 0 to 3. Wrapping it would give 17 % 4 = 1, so expecting 0 shows that a bad
  // value is rejected, not wrapped.
  Ok("pref int CameraView 17");
  Load("Level1");
  Frames(2);
  EXPECT_EQ(View(), 0);
}

}  // namespace
}  // namespace game
