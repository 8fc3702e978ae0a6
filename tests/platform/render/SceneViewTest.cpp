// What the scene drawing reads from the scenes: cameras in order with their viewports and
// matrices, meshes with their sizes, the sun and fog, and the lens flares that are on.
#include <fstream>

#include "TestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneView.h"

namespace engine {
namespace {

class SceneViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(assets_.Path() / "scenes");
    std::ofstream(assets_.Path() / "scenes" / "build.json") << R"({"scenes": ["Empty"]})";
    std::ofstream(assets_.Path() / "scenes" / "Empty.json") << R"({"objects": []})";
    EngineConfig config;
    config.assetsDir = assets_.Path();
    engine_ = std::make_unique<Engine>(config);
    ASSERT_FALSE(engine_->LoadSceneNow("Empty"));
  }
  GameObject* Create(const std::string& name) { return engine_->GetActiveScene()->CreateObject(name); }
  Camera* AddCamera(const std::string& name, float depth, Vec4 viewport = {0, 0, 1, 1}) {
    GameObject* o = Create(name);
    auto* camera = o->AddComponent<Camera>();
    camera->depth = depth;
    camera->viewport = viewport;
    return camera;
  }
  SceneView View() { return CollectSceneView(*engine_, {1280, 720}); }

  testing_support::TempDir assets_;
  std::unique_ptr<Engine> engine_;
};

Vec3 ToEye(const CameraView& view, Vec3 world) {
  return Vec3(view.view * Vec4(world, 1.0f));
}

TEST_F(SceneViewTest, ActiveCamerasDrawLowestDepthFirstInTheirViewports) {
  AddCamera("Overlay", 5.0f, {0.75f, 0.75f, 0.25f, 0.25f})->backgroundColor = {1, 0, 0, 1};
  AddCamera("Main", -1.0f)->GetGameObject()->SetTag("MainCamera");
  AddCamera("Off", -5.0f)->SetEnabled(false);
  AddCamera("Hidden", -6.0f)->GetGameObject()->SetActive(false);
  AddCamera("Second", -1.0f);  // same depth as Main: scene order

  const SceneView view = View();
  ASSERT_EQ(view.cameras.size(), 3u);
  EXPECT_TRUE(view.cameras[0].isMain);
  EXPECT_FALSE(view.cameras[1].isMain);
  const CameraView& overlay = view.cameras[2];
  EXPECT_EQ(overlay.background, Color(1, 0, 0, 1));
  EXPECT_EQ(overlay.viewport[0], 960);
  EXPECT_EQ(overlay.viewport[1], 540);
  EXPECT_EQ(overlay.viewport[2], 320);
  EXPECT_EQ(overlay.viewport[3], 180);
  EXPECT_EQ(view.cameras[0].viewport[2], 1280);
}

TEST_F(SceneViewTest, TheViewLooksAlongTheCamerasForwardWithItsFieldOfView) {
  Camera* camera = AddCamera("Main", 0.0f);
  camera->fieldOfView = 40.0f;
  Transform& t = camera->GetTransform();
  t.SetPosition({10, 2, -5});
  t.SetEulerAngles({0, 90, 0});  // turned to look along +x
  const SceneView scene = View();
  const CameraView& view = scene.cameras.at(0);
  // Ahead is -z in eye space, the camera's right is +x, up is +y.
  const Vec3 ahead = ToEye(view, Vec3(10, 2, -5) + t.GetForward() * 7.0f);
  EXPECT_NEAR(ahead.z, -7.0f, 1e-4f);
  EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
  EXPECT_GT(ToEye(view, Vec3(10, 2, -5) + t.GetRight()).x, 0.9f);
  EXPECT_GT(ToEye(view, Vec3(10, 3, -5)).y, 0.9f);
  // A point on the top edge of the view at distance d is d * tan(fov / 2) above the axis.
  const Vec4 clip = view.projection * Vec4(0.0f, 7.0f * std::tan(glm::radians(20.0f)), -7.0f, 1.0f);
  EXPECT_NEAR(clip.y / clip.w, 1.0f, 1e-4f);
  const Vec4 nearPoint = view.projection * Vec4(0, 0, -camera->nearClip, 1);
  EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
}

TEST_F(SceneViewTest, MeshesCarryTheirSizeCentreAndShape) {
  GameObject* bus = Create("Bus");
  bus->GetTransform().SetPosition({0, 1, 4});
  bus->GetTransform().SetLocalScale({2, 2, 2});
  auto* body = bus->AddComponent<MeshRenderer>();
  body->size = {2.5f, 3.0f, 11.0f};
  body->center = {0.0f, 0.5f, 0.0f};
  GameObject* person = Create("Person");
  auto* capsule = person->AddComponent<MeshRenderer>();
  capsule->mesh = "capsule";
  capsule->size = {0.5f, 1.8f, 0.5f};
  GameObject* mirror = Create("Mirror");
  mirror->GetTransform().SetLocalScale({-1, 1, 1});
  mirror->AddComponent<MeshRenderer>();
  Create("Off")->AddComponent<MeshRenderer>()->SetEnabled(false);

  const SceneView view = View();
  ASSERT_EQ(view.meshes.size(), 3u);
  const MeshItem& b = view.meshes[0];
  // The unit box's corner (0.5, 0.5, 0.5) lands at position + scale * (centre + size / 2).
  const Vec3 corner = Vec3(b.model * Vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_NEAR(corner.x, 0 + 2 * 1.25f, 1e-4f);
  EXPECT_NEAR(corner.y, 1 + 2 * (0.5f + 1.5f), 1e-4f);
  EXPECT_NEAR(corner.z, 4 + 2 * 5.5f, 1e-4f);
  EXPECT_FALSE(b.mirrored);
  EXPECT_GE(b.radius, glm::length(Vec3(2.5f, 3.0f, 11.0f)));  // half the box's diagonal, doubled by the scale
  // The capsule's mesh is made 3.6 diameters high and drawn at its full height.
  const MeshItem& c = view.meshes[1];
  EXPECT_FLOAT_EQ(c.capsuleAspect, 3.6f);
  const Vec3 top = Vec3(c.model * Vec4(0.0f, c.capsuleAspect * 0.5f, 0.0f, 1.0f));
  EXPECT_NEAR(top.y, 0.9f, 1e-4f);
  EXPECT_TRUE(view.meshes[2].mirrored);
}

TEST_F(SceneViewTest, TheSceneLightGivesSunAndFogAndOnlyLitFlaresGlow) {
  // Without a light: a plain daylight from above, no fog.
  SceneView plain = View();
  EXPECT_FALSE(plain.light.fromScene);
  EXPECT_GT(plain.light.toSun.y, 0.5f);
  EXPECT_LE(plain.light.fogEnd, plain.light.fogStart);

  GameObject* sun = Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->intensity = 0.5f;
  light->fogStart = 50.0f;
  light->fogEnd = 200.0f;
  sun->GetTransform().SetEulerAngles({90, 0, 0});  // shining straight down
  GameObject* lamp = Create("BrakeLight");
  lamp->GetTransform().SetPosition({1, 2, 3});
  auto* flare = lamp->AddComponent<LensFlare>();
  Create("Dark")->AddComponent<LensFlare>()->SetEnabled(false);

  const SceneView view = View();
  EXPECT_TRUE(view.light.fromScene);
  EXPECT_NEAR(view.light.toSun.y, 1.0f, 1e-4f);
  EXPECT_NEAR(view.light.sun.x, light->color.x * 0.5f, 1e-5f);
  EXPECT_EQ(view.light.fogStart, 50.0f);
  EXPECT_EQ(view.light.fogEnd, 200.0f);
  ASSERT_EQ(view.glows.size(), 1u);
  EXPECT_EQ(view.glows[0].position, Vec3(1, 2, 3));
  EXPECT_EQ(view.glows[0].color, flare->color);
  flare->SetEnabled(false);
  EXPECT_TRUE(View().glows.empty());
}

}  // namespace
}  // namespace engine
