// On foot the stick moves the driver relative to a camera that keeps its heading while he turns,
// and no camera, on foot or driving, stands inside the bus, a tree or a building.
#include <cmath>
#include <string>

#include "OnFootLevel.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;

class OnFootCameraTest : public OnFootLevel {
 protected:
  static Vec2 Flat(Vec3 v) { return glm::normalize(Vec2{v.x, v.z}); }
  static float AngleBetween(Vec2 a, Vec2 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
  }
  /// True when `point` lies inside the box collider on `object` (its centre and size, scaled).
  static bool InsideBox(engine::GameObject& object, Vec3 point) {
    const auto* box = object.GetComponent<engine::BoxCollider>();
    if (box == nullptr) return false;
    const engine::Transform& t = object.GetTransform();
    const Vec3 local = glm::inverse(t.GetRotation()) * (point - t.GetPosition()) / t.GetLocalScale();
    const Vec3 half = box->GetSize() * 0.5f;
    const Vec3 d = glm::abs(local - box->GetCenter());
    return d.x < half.x && d.y < half.y && d.z < half.z;
  }
  Vec3 CameraPosition() { return CameraTransform().GetPosition(); }
};

// Held for 2 s, the stick walks the driver the way it points as the camera saw it when he set
// off: right walks right, down walks towards the camera; the camera does not swing round.
TEST_F(OnFootCameraTest, TheStickWalksTheDriverTheWayItPointsAndTheCameraKeepsItsHeading) {
  struct Case {
    const char* name;
    Vec2 stick;
  };
  for (const Case& c :
       {Case{"right", {1, 0}}, Case{"left", {-1, 0}}, Case{"down", {0, -1}}, Case{"up and right", {0.7f, 0.7f}}}) {
    SCOPED_TRACE(c.name);
    StartEngine();
    Begin("Level3");
    StopAtThePoliceCheck();
    // Away from the bus and the police car, on the pavement.
    PlaceWalker({-8, 0.2f, 60});
    Frames(30);
    const Vec2 forward = Flat(CameraTransform().GetForward());
    const Vec2 right{forward.y, -forward.x};
    const Vec2 wanted = glm::normalize(c.stick.x * right + c.stick.y * forward);
    const Vec3 from = WalkerPosition();
    float worstHeading = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
      Push(c.stick);
      Frames(1);
      if (frame >= 30)
        worstHeading = std::max(worstHeading, AngleBetween(Flat(Walker()->GetTransform().GetForward()), wanted));
    }
    Lift();
    const Vec3 moved = WalkerPosition() - from;
    EXPECT_GT(glm::length(Vec2{moved.x, moved.z}), 2.0f) << "the driver hardly moved";
    EXPECT_LT(AngleBetween(Vec2{moved.x, moved.z}, wanted), 20.0f) << "walked off the stick's direction";
    EXPECT_LT(worstHeading, 25.0f) << "the driver turned away from the stick's direction";
    EXPECT_LT(AngleBetween(Flat(CameraTransform().GetForward()), forward), 15.0f) << "the camera swung round";
  }
}

// A new player does not re-aim the stick every frame: he sees the officer, pushes the stick
// that way and holds it. With a camera that keeps still the driver walks straight to him.
TEST_F(OnFootCameraTest, HoldingTheStickTowardsTheOfficerAsSeenOnScreenWalksTheDriverToHim) {
  Begin("Level3");
  StopAtThePoliceCheck();
  Frames(30);
  const Vec3 officer = Object("@ChallanPositionScript")->GetTransform().GetPosition();
  const Vec2 forward = Flat(CameraTransform().GetForward());
  const Vec2 right{forward.y, -forward.x};
  const Vec2 towards = Flat(officer - WalkerPosition());
  const Vec2 stick = glm::normalize(Vec2{glm::dot(towards, right), glm::dot(towards, forward)});
  bool reached = false;
  for (int frame = 0; frame < 60 * 60 && !reached; ++frame) {
    Push(stick);
    Frames(1);
    reached = IsActive("@ChallanPositionScript.challandialouge");
  }
  Lift();
  EXPECT_TRUE(reached) << "the driver set off with the stick at " << stick.x << ", " << stick.y << " and ended at "
                       << WalkerPosition().x << ", " << WalkerPosition().z << "; the fine point is at " << officer.x
                       << ", " << officer.z;
}

// The driver steps out beside the bus; turned with his back to it, the camera behind him would
// stand in the bus or beyond it, the bus between it and him: it is pulled in on his side instead.
TEST_F(OnFootCameraTest, TheCameraBehindAWalkerWithHisBackToTheBusStaysOnHisSideOfTheBus) {
  Begin("Level3");
  StopAtThePoliceCheck();
  Frames(10);
  const float busRight = BusPosition().x + Bus()->GetComponent<engine::BoxCollider>()->GetSize().x * 0.5f;
  ASSERT_GT(Camera()->distance, 2.0f);
  PlaceWalker({busRight + 1.0f, 0.1f, BusPosition().z});
  Walker()->GetTransform().SetEulerAngles({0, 90, 0});  // facing east, the bus to his west
  Frames(2);
  Camera()->ResetCamera();
  for (int frame = 0; frame < 60; ++frame) {
    Frames(1);
    ASSERT_GT(CameraPosition().x, busRight) << "frame " << frame << ": camera at " << CameraPosition().x << ", "
                                            << CameraPosition().y << ", " << CameraPosition().z;
  }
}

// The chase camera of a bus that stands with its back to a building or a tree does not go into
// the building or the tree's crown.
TEST_F(OnFootCameraTest, TheChaseCameraStaysOutOfBuildingsAndTreeTops) {
  StartLevel("Level1");
  ConfirmObjective();
  Frames(2);
  // A building facing the road at x = 0 from the east, in the first block.
  engine::GameObject* building = nullptr;
  engine::GameObject* buildings = Object("City/Buildings");
  for (int i = 0; i < buildings->GetChildCount() && building == nullptr; ++i) {
    engine::GameObject* b = buildings->GetChild(i);
    const Vec3 p = b->GetTransform().GetPosition();
    const Vec3 size = b->GetTransform().GetLocalScale();
    if (b->IsActiveInHierarchy() && std::abs(p.x - size.x / 2 - 12.0f) < 0.5f && p.z > 30 && p.z < 170 && size.z > 12) {
      building = b;
    }
  }
  ASSERT_NE(building, nullptr);
  const Vec3 face = building->GetTransform().GetPosition();
  engine::GameObject* tree = Object("City/Trees/Tree1");
  const Vec3 crown = tree->GetTransform().GetPosition() + Vec3(0, 4.2f, 0);
  struct Case {
    const char* name;
    Vec3 bus;
    float yaw;
    engine::GameObject* obstacle;
  };
  for (const Case& c : {Case{"a building", {4.0f, 0.2f, face.z}, 270.0f, building},
                        Case{"a tree", {crown.x, 0.2f, crown.z + 11.0f}, 0.0f, tree}}) {
    SCOPED_TRACE(c.name);
    engine::Transform& t = Bus()->GetTransform();
    t.SetPosition(c.bus);
    t.SetEulerAngles({0, c.yaw, 0});
    Bus()->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0.0f));
    Frames(2);
    Camera()->ResetCamera();
    for (int frame = 0; frame < 60; ++frame) {
      Frames(1);
      const Vec3 at = CameraPosition();
      const bool inside = c.obstacle == tree ? glm::length(at - crown) < 1.6f : InsideBox(*c.obstacle, at);
      ASSERT_FALSE(inside) << "frame " << frame << ": camera at " << at.x << ", " << at.y << ", " << at.z;
    }
  }
}

}  // namespace
}  // namespace game
