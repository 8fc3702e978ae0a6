// Components that keep a reference to another object or component across frames: once the
// target is destroyed, the reference reads as null and the component takes its safe path,
// on the real scenes.
#include "TestSupport.h"
#include "level/CamSmoothFollow.h"
#include "platform/core/Ref.h"
#include "state/LoadFailedNotice.h"

namespace {

using testing_support::GameFixture;

class DestroyedTargetTest : public GameFixture {
 protected:
  std::string ActiveScene() { return Ok("state")["scene"].get<std::string>(); }
};

// The parking camera follows the bus's "ParkingPivot"; when that goes, the camera stays where
// it was instead of reading the freed transform.
TEST_F(DestroyedTargetTest, FollowCameraHoldsStillOnceItsTargetIsDestroyed) {
  Ok("pref int SelectedBus 1");
  Load("DrivingTest");
  Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput 1");
  Seconds(3.0f);
  auto* follow = engine::FindObjectOfType<game::CamSmoothFollow>();
  ASSERT_NE(follow, nullptr);
  ASSERT_NE(follow->target.Get(), nullptr);
  engine::GameObject* pivot = &follow->target->GetGameObject();
  EXPECT_EQ(pivot->GetName(), "ParkingPivot");
  const engine::Vec3 before = follow->GetTransform().GetPosition();
  Frames(10);
  EXPECT_NE(follow->GetTransform().GetPosition(), before) << "it follows the moving bus";

  engine::GameObject::Destroy(pivot);
  Frames(1);
  EXPECT_EQ(follow->target.Get(), nullptr);
  const engine::Vec3 held = follow->GetTransform().GetPosition();
  Seconds(1.0f);
  EXPECT_EQ(follow->GetTransform().GetPosition(), held);
  EXPECT_EQ(ActiveScene(), "DrivingTest");
}

// The could-not-open dialog keeps its message line across scene loads; with the line gone it
// still opens (without its text) and still closes with Escape.
TEST_F(DestroyedTargetTest, LoadFailedDialogOpensAndClosesWithItsMessageLineDestroyed) {
  Load("MainMenu");
  Frames(1);
  GetEngine().RequestLoad("Level999", false);
  Frames(2);
  auto* notice = engine::FindObjectOfType<game::LoadFailedNotice>();
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(notice->message.Get(), nullptr);
  ASSERT_TRUE(notice->dialog->IsActiveSelf());
  Ok("key press Escape");
  EXPECT_FALSE(notice->dialog->IsActiveSelf());

  engine::GameObject::Destroy(notice->message->GetGameObject());
  Frames(1);
  EXPECT_EQ(notice->message.Get(), nullptr);
  GetEngine().RequestLoad("Level998", false);
  Frames(2);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  ASSERT_NE(notice->dialog.Get(), nullptr);
  EXPECT_TRUE(notice->dialog->IsActiveSelf());
  Ok("key press Escape");
  EXPECT_FALSE(notice->dialog->IsActiveSelf());

  // With the whole dialog gone, a failed load still lands the player on a working screen.
  engine::GameObject::Destroy(notice->dialog.Get());
  Frames(1);
  EXPECT_EQ(notice->dialog.Get(), nullptr);
  GetEngine().RequestLoad("Level997", false);
  Frames(2);
  Ok("key press Escape");
  Frames(2);
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

}  // namespace
