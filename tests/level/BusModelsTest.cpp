// The 16 buses as the player meets them in a real level: each keeps the parts the game drives
// (body, lamps, brake lights, doors, wheels), each is told apart by its own shape, and all of
// them together are drawn from a handful of meshes, so the renderer instances them.
#include <set>
#include <string>

#include "TestSupport.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace game {
namespace {

using engine::GameObject;

// Loads Level1 and inspects the sixteen buses under Cars, looking parts up by name beneath each
// bus's body and wheels. Two tests read only the object tree: one for the parts and meshes the
// buses have in common, the other for the parts that set a kind apart. The last drives the first
// bus with key commands and compares wheel rotations before and after. The helpers build a bus's
// path, gather mesh names and fetch a renderer from an object that may be absent.
class BusModelsTest : public testing_support::GameFixture {
 protected:
  // Restarts the engine on a progress file in this test's own directory before loading the level,
  // so the order matters: a scene loaded earlier would belong to the engine that is being
  // replaced.
  void SetUp() override {
    GameFixture::SetUp();
    StartEngine(dir_.Path() / "progress.json");
    Load("Level1");
    Frames(2);
  }
  // Pads the number to two digits, as the scene's names need: 1 gives Cars/Bus01 and 13 gives
  // Cars/Bus13.
  static std::string BusPath(int n) {
    char path[32];
    std::snprintf(path, sizeof path, "Cars/Bus%02d", n);
    return path;
  }
  // Walks the object and all its descendants. The set keeps each mesh name once, so its size is
  // the number of distinct meshes, however many parts share them.
  static void CollectMeshes(const GameObject& object, std::set<std::string>& meshes) {
    if (const auto* mesh = object.GetComponent<engine::MeshRenderer>()) meshes.insert(mesh->mesh);
    for (int i = 0; i < object.GetChildCount(); ++i) CollectMeshes(*object.GetChild(i), meshes);
  }
  // Accepts null, so the result of FindChild can be passed straight in and a missing part shows up
  // as a failed expectation instead of a crash.
  static const engine::MeshRenderer* MeshOf(const GameObject* object) {
    return object == nullptr ? nullptr : object->GetComponent<engine::MeshRenderer>();
  }

  testing_support::TempDir dir_;
};

// The set of mesh names is declared outside the loop and grows over all sixteen buses, so the
// limit of 7 applies to them together and not to each one. Since hull and tyre are required, at
// most five other meshes fit.
TEST_F(BusModelsTest, EveryBusKeepsThePartsTheGameDrivesAndIsBuiltFromAFewSharedMeshes) {
  std::set<std::string> meshes;
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE(BusPath(n));
    GameObject* bus = Object(BusPath(n));
    GameObject* body = bus->FindChild("body");
    ASSERT_NE(body, nullptr);
    const auto* hull = MeshOf(body->FindChild("Hull"));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->mesh, "hull") << "a rounded shell, not a box";
    for (const char* lamp : {"HeadlightL", "HeadlightR"}) EXPECT_NE(MeshOf(body->FindChild(lamp)), nullptr) << lamp;
    EXPECT_NE(body->FindChild("BackLightFlare"), nullptr);
    EXPECT_NE(MeshOf(body->FindChild("Windscreen")), nullptr);
    EXPECT_NE(MeshOf(body->FindChild("FrontBumper")), nullptr);
    EXPECT_NE(MeshOf(body->FindChild("MirrorL")), nullptr);
    GameObject* door = body->FindChild("Door1");
    ASSERT_NE(door, nullptr);
    // The glass is looked up under the door and not under the body, because only a child moves
    // along with its parent.
    EXPECT_NE(MeshOf(door->FindChild("Glass1")), nullptr) << "the glass slides with its door";

    int wheels = 0;
    for (int i = 0; i < bus->GetChildCount(); ++i) {
      GameObject* wheel = bus->GetChild(i);
      // Wheels are told from the bus's other direct children by their component, not by their
      // name.
      if (wheel->GetComponent<engine::VehicleWheel>() == nullptr) continue;
      ++wheels;
      const auto* tyre = MeshOf(wheel->FindChild("Tyre"));
      ASSERT_NE(tyre, nullptr) << wheel->GetName();
      EXPECT_EQ(tyre->mesh, "tyre");
      EXPECT_NE(MeshOf(wheel->FindChild("Rim")), nullptr) << wheel->GetName();
    }
    EXPECT_EQ(wheels, 4);
    CollectMeshes(*bus, meshes);
  }
  for (const std::string& mesh : meshes) EXPECT_TRUE(engine::IsPrimitiveName(mesh)) << mesh;
  EXPECT_LE(meshes.size(), 7u) << "every distinct mesh is a draw call more";
}

TEST_F(BusModelsTest, EachKindOfBusHasItsOwnShape) {
  struct Case {
    int bus;
    const char* part;  // what only this kind has
    const char* kind;
  };
  // Each part is checked twice: it must be found on the listed bus and be absent from bus 1, so a
  // part added to every bus would fail here.
  const Case cases[] = {
      {3, "UpperScreenL", "the double-decker's upper deck"},
      {4, "Bellows", "the articulated bus's joint"},
      {5, "Bonnet", "the school bus's bonnet"},
      {5, "StopArm", "the school bus's stop arm"},
      {13, "DeckFloor", "the open top's deck"},
      {9, "PoleL", "the trolleybus's poles"},
      {14, "LightBarBlue", "the police bus's light bar"},
      {2, "LuggageDoor1L", "the coach's luggage bays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    GameObject* body = Object(BusPath(c.bus))->FindChild("body");
    EXPECT_NE(body->FindChild(c.part), nullptr);
    // The city bus has none of them.
    EXPECT_EQ(Object(BusPath(1))->FindChild("body")->FindChild(c.part), nullptr);
  }
  EXPECT_EQ(Object(BusPath(13))->FindChild("body")->FindChild("Roof"), nullptr) << "the open top has no roof";
  // The articulated bus is two shells with the joint between.
  EXPECT_NE(Object(BusPath(4))->FindChild("body")->FindChild("HullRear"), nullptr);
}

TEST_F(BusModelsTest, TheWheelsTurnAndTheFrontOnesSteer) {
  // The objective dialog is confirmed first, before any driving key is pressed.
  Ok("tap HUD/ObjectiveDialog/Panel/OkButton");
  GameObject* bus = Object(BusPath(1));
  engine::Transform& front = bus->FindChild("WheelFL")->GetTransform();
  engine::Transform& rear = bus->FindChild("WheelRL")->GetTransform();
  // Kept as a copy taken before driving, since the comparison below needs the resting rotation.
  const engine::Quat rearAtRest = rear.GetLocalRotation();
  auto* controller = bus->GetComponent<engine::VehicleController>();
  Ok("key down Up");
  Ok("key down Right");
  Ok("frames 40");
  Ok("key up Up");
  Ok("key up Right");
  EXPECT_GT(controller->GetSteerAngle(), 1.0f);
  // Rolling turns the rear wheel about its axle only; the front one turns and is steered.
  const engine::Quat rearNow = rear.GetLocalRotation(), frontNow = front.GetLocalRotation();
  // The dot product of two unit quaternions is the cosine of half the angle between them, and abs
  // is needed because q and -q are the same rotation. Below 0.999 means the wheel stands more than
  // about 5 degrees from its rest position.
  EXPECT_LT(std::abs(glm::dot(rearNow, rearAtRest)), 0.999f) << "the rear wheel rolls";
  // Rolling about the local x axis leaves that axis where it is, while steering swings it towards
  // z. That separates the two motions however far the wheels have rolled.
  const engine::Vec3 rearAxle = rearNow * engine::Vec3(1, 0, 0), frontAxle = frontNow * engine::Vec3(1, 0, 0);
  EXPECT_NEAR(rearAxle.z, 0.0f, 1e-3f) << "the rear axle stays across the bus";
  // A swing of one degree gives z = sin 1° = 0.017, just above this bound; abs makes the check
  // independent of the steering direction.
  EXPECT_GT(std::abs(frontAxle.z), 0.015f) << "the front wheel is steered";
}

}  // namespace
}  // namespace game
