// The traffic cars and the police car as the player meets them in a real level: each keeps the
// parts the game drives (body, lamps lit at night, turning wheels), each kind is told apart by
// its shape, and all of them are drawn from a few meshes shared with the buses, so the renderer
// instances them, with far fewer triangles than a bus.
#include <set>
#include <string>

#include "TestSupport.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"

using namespace engine;

namespace game {
namespace {

using engine::GameObject;

class CarModelsTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartEngine(dir_.Path() / "progress.json");
    Load("Level3");
    Frames(2);
  }
  static const engine::MeshRenderer* MeshOf(const GameObject* object) {
    return object == nullptr ? nullptr : object->GetComponent<engine::MeshRenderer>();
  }
  // The distinct meshes below `object` and the triangles its full-detail meshes draw.
  static void Collect(const GameObject& object, std::set<std::string>& meshes, size_t& triangles) {
    if (const auto* mesh = MeshOf(&object)) {
      meshes.insert(mesh->mesh);
      if (auto data = engine::BuildPrimitive(mesh->mesh, 1.0f, 0)) triangles += data->indices.size() / 3;
    }
    for (int i = 0; i < object.GetChildCount(); ++i) Collect(*object.GetChild(i), meshes, triangles);
  }
  // The level's traffic cycles through the kinds in this order.
  GameObject* Car(int n) {
    char path[32];
    std::snprintf(path, sizeof path, "Traffic/Car%02d", n);
    return Object(path);
  }
  static float Rear(const GameObject* part) {
    return part->GetTransform().GetLocalPosition().z - MeshOf(part)->size.z / 2;
  }
  static float Top(const GameObject* part) {
    return part->GetTransform().GetLocalPosition().y + MeshOf(part)->size.y / 2;
  }

  testing_support::TempDir dir_;
};

TEST_F(CarModelsTest, EveryCarKeepsThePartsTheGameDrivesAndIsBuiltFromAFewSharedMeshes) {
  std::set<std::string> meshes;
  for (int n = 1; n <= 8; ++n) {
    GameObject* car = Car(n);
    SCOPED_TRACE(car->GetName());
    GameObject* body = car->FindChild("body");
    ASSERT_NE(body, nullptr);
    const auto* shell = MeshOf(body->FindChild("Shell"));
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->mesh, "hull") << "a rounded body, not a box";
    for (const char* part : {"Cabin", "Glass", "HeadlightL", "HeadlightR", "TaillightL", "TaillightR", "BumperFront",
                             "BumperBack", "MirrorL", "MirrorR"}) {
      EXPECT_NE(MeshOf(body->FindChild(part)), nullptr) << part;
    }
    EXPECT_TRUE(MeshOf(body->FindChild("HeadlightL"))->material.unlit) << "the lamps glow";
    for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
      GameObject* wheel = car->FindChild(name);
      ASSERT_NE(wheel, nullptr) << name;
      const auto* tyre = MeshOf(wheel->FindChild("Tyre"));
      ASSERT_NE(tyre, nullptr) << name;
      EXPECT_EQ(tyre->mesh, "tyre");
      EXPECT_NE(MeshOf(wheel->FindChild("Rim")), nullptr) << name;
      EXPECT_NE(MeshOf(wheel->FindChild("Hub")), nullptr) << name;
    }
    size_t triangles = 0;
    Collect(*car, meshes, triangles);
    EXPECT_LE(triangles, 3000u) << "a car draws far less than a bus";
  }
  size_t triangles = 0;
  Collect(*Object("PoliceCar"), meshes, triangles);
  EXPECT_LE(triangles, 3000u);
  for (const std::string& mesh : meshes) EXPECT_TRUE(engine::IsPrimitiveName(mesh)) << mesh;
  EXPECT_LE(meshes.size(), 6u) << "every distinct mesh is a draw call more";
}

TEST_F(CarModelsTest, EachKindHasItsOwnShapeAndCarsOfAKindComeInSeveralColours) {
  GameObject* saloon = Car(1)->FindChild("body");
  GameObject* hatchback = Car(2)->FindChild("body");
  GameObject* van = Car(3)->FindChild("body");
  GameObject* taxi = Car(4)->FindChild("body");
  // The saloon's glasshouse leaves a boot behind it; the hatchback's runs almost to its tail.
  const float saloonBoot = Rear(saloon->FindChild("Cabin")) - Rear(saloon->FindChild("Shell"));
  const float hatchbackBoot = Rear(hatchback->FindChild("Cabin")) - Rear(hatchback->FindChild("Shell"));
  EXPECT_GT(saloonBoot, 0.7f);
  EXPECT_LT(hatchbackBoot, 0.3f);
  // The van is a tall cargo box behind a lower cab, with a sliding door on the kerb side.
  ASSERT_NE(van->FindChild("Cargo"), nullptr);
  EXPECT_GT(Top(van->FindChild("Cargo")), Top(van->FindChild("Cabin")));
  EXPECT_GT(Top(van->FindChild("Cargo")), 2.0f);
  EXPECT_NE(van->FindChild("DoorSeamFront"), nullptr);
  // The taxi carries its roof sign and chequered band; no other car does.
  ASSERT_NE(MeshOf(taxi->FindChild("Sign")), nullptr);
  EXPECT_EQ(MeshOf(taxi->FindChild("Checks"))->material.texture, "checker");
  for (GameObject* other : {saloon, hatchback, van}) EXPECT_EQ(other->FindChild("Sign"), nullptr);
  // The fourth car after is of the same kind in another colour.
  const auto colour = [&](int n) { return MeshOf(Car(n)->FindChild("body")->FindChild("Shell"))->material.mainColor; };
  EXPECT_NE(colour(1), colour(5));
  EXPECT_NE(colour(2), colour(6));
  EXPECT_EQ(colour(1), MeshOf(saloon->FindChild("Cabin"))->material.mainColor) << "cabin and body in one colour";
  // The police car: its livery stripe and the light bar on its roof, whose lamps take turns.
  GameObject* police = Object("PoliceCar");
  EXPECT_NE(police->FindChild("Body")->FindChild("Stripe"), nullptr);
  GameObject* bar = police->FindChild("LightBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->GetTransform().GetLocalPosition().y, Top(police->FindChild("Body")->FindChild("Cabin")) + 0.06f,
              0.1f)
      << "the bar sits on the roof";
  EXPECT_NE(MeshOf(bar->FindChild("Blue")), nullptr);
  EXPECT_NE(MeshOf(bar->FindChild("Red")), nullptr);
}

}  // namespace
}  // namespace game
