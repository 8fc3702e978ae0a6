// The people of the real levels as the player meets them: every one a jointed figure (head and
// hair, neck, body, arms with hands, legs with shoes) drawn from a handful of shared meshes, the
// people at the stops dressed differently from one another, and the driver, the hotel's
// attendant and the police officer each in a uniform of their own.
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/core/Scene.h"
#include "platform/packages/character/CharacterLimbs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"

using namespace engine;

namespace game {
namespace {

using engine::GameObject;

class PeopleModelsTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartEngine(dir_.Path() / "progress.json");
  }
  void LoadLevel(const char* scene) {
    Load(scene);
    Frames(2);
  }
  /// The object at a '/'-separated path from a root, inactive ones included; null if none.
  GameObject* Find(const std::string& path) {
    const size_t slash = path.find('/');
    GameObject* root = GetEngine().GetActiveScene()->FindByName(path.substr(0, slash), true);
    if (root == nullptr || slash == std::string::npos) return root;
    engine::Transform* t = root->GetTransform().Find(path.substr(slash + 1));
    return t != nullptr ? &t->GetGameObject() : nullptr;
  }
  const engine::MeshRenderer* Mesh(GameObject* figure, const char* part) {
    engine::Transform* t = figure->GetTransform().Find(part);
    return t != nullptr ? t->GetGameObject().GetComponent<engine::MeshRenderer>() : nullptr;
  }
  std::string Colour(GameObject* figure, const char* part) {
    const engine::MeshRenderer* mesh = Mesh(figure, part);
    if (mesh == nullptr) return "none";
    const engine::Color c = mesh->material.mainColor;
    return std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z);
  }
  bool Wears(GameObject* figure, const char* part) {
    engine::Transform* t = figure->GetTransform().Find(part);
    return t != nullptr && t->GetGameObject().IsActiveSelf();
  }
  /// Checks the figure's parts and adds the meshes it is drawn with to `meshes`.
  void ExpectAWholePerson(GameObject* figure, std::set<std::string>& meshes) {
    ASSERT_NE(figure, nullptr);
    for (const char* part :
         {"Torso/Head", "Torso/Hair", "Torso/Neck", "Torso/Chest", "Torso/Hips", "ArmL/Mesh", "ArmL/Hand", "ArmR/Mesh",
          "ArmR/Hand", "LegL/Mesh", "LegL/Shoe", "LegR/Mesh", "LegR/Shoe"}) {
      const engine::MeshRenderer* mesh = Mesh(figure, part);
      ASSERT_NE(mesh, nullptr) << figure->GetName() << ": " << part;
      meshes.insert(mesh->mesh);
    }
    EXPECT_NE(figure->GetComponent<engine::CharacterLimbs>(), nullptr) << "its limbs move";
  }

  testing_support::TempDir dir_;
};

TEST_F(PeopleModelsTest, ThePeopleAtTheStopsAreWholeFiguresDressedDifferentlyFromAFewMeshes) {
  LoadLevel("Level1");
  const std::vector<std::string> people = {"Stop1/Characters/Passenger/Person1",
                                           "Stop1/Waiting/Person1",
                                           "Stop1/Waiting/Person2",
                                           "Stop2/Characters/Travellers/Person1",
                                           "Stop2/Characters/Travellers/Person2",
                                           "Stop2/Waiting/Person1",
                                           "Stop2/Waiting/Person2"};
  std::set<std::string> meshes, tops, skins, hair;
  for (const std::string& path : people) {
    SCOPED_TRACE(path);
    GameObject* person = Find(path);
    ExpectAWholePerson(person, meshes);
    if (person == nullptr) continue;
    tops.insert(Colour(person, "Torso/Chest"));
    skins.insert(Colour(person, "Torso/Head"));
    hair.insert(Colour(person, "Torso/Hair"));
    EXPECT_EQ(Colour(person, "ArmL/Mesh"), Colour(person, "Torso/Chest")) << "sleeves of the top";
    EXPECT_EQ(Colour(person, "ArmL/Hand"), Colour(person, "Torso/Head")) << "one skin";
    EXPECT_FALSE(Wears(person, "Torso/Cap")) << "no uniform at a bus stop";
  }
  EXPECT_GE(tops.size(), 4u);
  EXPECT_GE(skins.size(), 2u);
  EXPECT_GE(hair.size(), 2u);
  for (const std::string& mesh : meshes) EXPECT_TRUE(engine::IsPrimitiveName(mesh)) << mesh;
  EXPECT_LE(meshes.size(), 3u) << "every distinct mesh is a draw call more at every stop";
}

TEST_F(PeopleModelsTest, TheDriverTheAttendantAndTheOfficerWearTheirOwnUniforms) {
  struct Uniform {
    const char* scene;
    const char* figure;
    std::vector<const char*> wears;
  };
  const Uniform uniforms[] = {
      {"Level3", "Player/PlayerAnimator/Harry", {"Torso/Cap", "Torso/Tie", "Torso/Badge"}},
      {"Level3", "Officer", {"Torso/Cap", "Torso/Badge", "Torso/Vest"}},
      {"Level3", "FakePoliceMan/Figure", {"Torso/Cap", "Torso/Badge", "Torso/Vest"}},
      {"Level5", "Valet/ValetAnimator/Harry", {"Torso/Cap", "Torso/Tie", "Torso/Badge"}},
      {"Level5", "ParkingBoy/fakeparkingboy", {"Torso/Cap", "Torso/Tie", "Torso/Badge"}},
  };
  std::set<std::string> meshes;
  std::vector<std::string> jackets;
  std::string loaded;
  for (const Uniform& u : uniforms) {
    SCOPED_TRACE(u.figure);
    if (loaded != u.scene) LoadLevel(u.scene), loaded = u.scene;
    GameObject* figure = Find(u.figure);
    ExpectAWholePerson(figure, meshes);
    if (figure == nullptr) continue;
    for (const char* part : u.wears) EXPECT_TRUE(Wears(figure, part)) << part;
    jackets.push_back(Colour(figure, "Torso/Chest"));
  }
  // The driver, the officer and the attendant are told apart by their jackets; the two officers
  // and the two attendants match.
  ASSERT_EQ(jackets.size(), 5u);
  EXPECT_EQ(jackets[1], jackets[2]);
  EXPECT_EQ(jackets[3], jackets[4]);
  EXPECT_EQ((std::set<std::string>{jackets[0], jackets[1], jackets[3]}).size(), 3u);
  EXPECT_LE(meshes.size(), 3u);
}

}  // namespace
}  // namespace game
