// A bus that crosses a course's finish gate at full nitro comes to rest on the finish platform:
// its run-out and walls hold it, on every stunt course of the build.
#include <cmath>

#include "StuntLevel.h"
#include "level/LevelManifest.h"

namespace game {
namespace {

class FinishRunOutTest : public StuntLevel {};

// Faster than any bus reaches with the boost held down the longest deck before a finish.
constexpr float kNitroSpeed = 40.0f;

TEST_F(FinishRunOutTest, ABusCrossingTheFinishAtFullNitroStopsOnThePlatform) {
  int courses = 0;
  for (const ManifestLevel& level : ReadLevelManifest()) {
    if (level.kind.rfind("stunt", 0) != 0) continue;
    SCOPED_TRACE(level.scene);
    ++courses;
    StartEngine();
    StartCourse(level.level);
    // The stops of a course that has them open the gate; here it stands open from the start.
    engine::GameObject* gate = Object("Course/FinishGate");
    gate->SetActive(true);
    const engine::Vec3 at = gate->GetTransform().GetPosition();
    const engine::Vec3 along = gate->GetTransform().GetForward();
    const engine::Vec3 start = at - along * 30.0f + engine::Vec3(0, 0.3f, 0);
    engine::Transform& bus = Bus()->GetTransform();
    bus.SetPosition(start);
    bus.SetRotation(gate->GetTransform().GetRotation());
    Bus()->GetComponent<engine::Rigidbody>()->SetVelocity(along * kNitroSpeed);
    // Full throttle and the boost until the gate; the run is over then and the player lets go.
    Ok("key down Up");
    Ok("key down LeftShift");
    for (int i = 0; i < 300 && glm::dot(BusPosition() - at, along) < 0.0f; ++i) Frames(1);
    Ok("key up Up");
    Ok("key up LeftShift");
    float lowest = 100.0f;
    for (int i = 0; i < 15 * 4; ++i) {
      Frames(15);
      lowest = std::min(lowest, BusPosition().y);
    }
    EXPECT_GT(lowest, kDeckY - 2.0f) << "the bus left the platform: " << Ok("get Cars/Bus01")["position"].dump();
    EXPECT_LT(BusSpeed(), 3.0f) << "the bus should have come to rest";
    EXPECT_FALSE(IsActive("HUD/GameFailDialog"));
  }
  EXPECT_GE(courses, 6);
}

}  // namespace
}  // namespace game
