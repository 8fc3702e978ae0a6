// The drawing front end without a GL: what it hands a backend. Static scenery is merged once
// per material and place into world-space batches and drawn as those; single meshes are culled
// (out of view, wholly in the fog, below a pixel), drawn coarser far away, and carry their
// material's values copied out of the component.
#include <fstream>
#include <map>

#include "RecordingBackend.h"
#include "TestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticBatches.h"
#include "platform/render/StaticScenery.h"

namespace engine {
namespace {

class FramePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    std::filesystem::create_directories(assets_.Path() / "scenes");
    std::ofstream(assets_.Path() / "scenes" / "build.json") << R"({"scenes": ["Empty"]})";
    std::ofstream(assets_.Path() / "scenes" / "Empty.json") << R"({"objects": []})";
    EngineConfig config;
    config.assetsDir = assets_.Path();
    engine_ = std::make_unique<Engine>(config);
    ASSERT_FALSE(engine_->LoadSceneNow("Empty"));
    // Looking along +z from the origin; fog from 100 to 400.
    GameObject* camera = Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>()->farClip = 1000.0f;
    Light* sun = Create("Sun")->AddComponent<Light>();
    sun->fogStart = 100.0f;
    sun->fogEnd = 400.0f;
    RendererOptions options;
    options.assetsDir = assets_.Path();
    options.shadowMapSize = 0;  // no casters in the plans below
    renderer_ = std::make_unique<Renderer>(std::make_unique<RecordingBackend>(log_), options);
  }
  void TearDown() override {
    renderer_.reset();
    engine_.reset();
  }
  GameObject* Create(const std::string& name, GameObject* parent = nullptr) {
    return parent ? parent->CreateChild(name) : engine_->GetActiveScene()->CreateObject(name);
  }
  MeshRenderer* Mesh(const std::string& name, const std::string& mesh, Vec3 position, GameObject* parent = nullptr) {
    GameObject* o = Create(name, parent);
    o->GetTransform().SetPosition(position);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    return r;
  }
  const FramePlan& Draw() {
    renderer_->DrawFrame(*engine_, {1280, 720});
    return renderer_->GetLastPlan();
  }
  static int Instances(const std::vector<MeshRun>& runs) {
    int n = 0;
    for (const MeshRun& r : runs) n += static_cast<int>(r.instanceCount);
    return n;
  }

  testing_support::TempDir assets_;
  std::unique_ptr<Engine> engine_;
  RecordingBackend::Log log_;
  std::unique_ptr<Renderer> renderer_;
};

TEST_F(FramePlanTest, StaticSceneryIsMergedOnceByMaterialAndPlaceIntoWorldSpaceBatches) {
  GameObject* city = Create("City");
  city->AddComponent<StaticScenery>();
  Mesh("BoxA", "box", {0, 0, 20}, city);
  Mesh("BoxB", "box", {4, 0, 20}, city);
  Mesh("Roof", "box", {0, 2, 20}, city)->material.texture = "concrete";
  Mesh("FarBox", "box", {0, 0, 20 + StaticBatches::kCellSize}, city);
  MeshRenderer* single = Mesh("Single", "box", {-3, 0, 20});

  const FramePlan& plan = Draw();
  // Three batches: the two plain boxes nearby, the roof's material, the far square.
  EXPECT_EQ(log_.batchUploads, 3);
  ASSERT_EQ(plan.cameras.size(), 1u);
  EXPECT_EQ(plan.cameras[0].batches.size(), 3u);
  EXPECT_EQ(Instances(plan.cameras[0].opaque), 1) << "only the box outside the scenery is drawn on its own";
  EXPECT_FALSE(single->IsMerged());
  EXPECT_EQ(renderer_->GetStats().meshesDrawn, 5);

  // The plain pair, moved into the world: 2 boxes of 24 corners spanning x -0.5 .. 4.5.
  const BatchMesh* pair = nullptr;
  for (const auto& [id, mesh] : log_.batches) {
    if (mesh.vertices.size() == 48) pair = &mesh;
  }
  ASSERT_NE(pair, nullptr);
  float minX = 1e9f, maxX = -1e9f;
  for (const BatchVertex& v : pair->vertices) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
    EXPECT_NEAR(v.position.z, 20.0f, 0.51f);
  }
  EXPECT_FLOAT_EQ(minX, -0.5f);
  EXPECT_FLOAT_EQ(maxX, 4.5f);

  // Nothing is merged again while drawing on, not even after a merged mesh moved ...
  engine_->GetActiveScene()->FindPath("City/BoxA")->GetTransform().SetPosition({0, 0, 30});
  Draw();
  Draw();
  EXPECT_EQ(log_.batchUploads, 3);
  // ... until the scenery is rebuilt: the old batches are freed, the new one holds the move.
  city->GetComponent<StaticScenery>()->Rebuild();
  Draw();
  EXPECT_EQ(log_.batchUploads, 6);
  EXPECT_EQ(log_.batchesFreed, 3);
  EXPECT_EQ(log_.batches.size(), 3u);

  // Switched off, the scenery is not drawn and its batches go.
  city->SetActive(false);
  const FramePlan& off = Draw();
  EXPECT_TRUE(off.cameras[0].batches.empty());
  EXPECT_TRUE(log_.batches.empty());
}

// A street prop that falls leaves the group of props it was merged with, and only that group is
// merged again: the town around it keeps its batches, the prop is drawn on its own where it
// lies and the group no longer shows it standing.
TEST_F(FramePlanTest, AMeshTakenOutOfANestedSceneryIsDrawnOnItsOwnOnceTheGroupIsRebuilt) {
  GameObject* city = Create("City");
  city->AddComponent<StaticScenery>();
  Mesh("House", "box", {0, 0, 20}, city);
  GameObject* props = Create("Props", city);
  auto* group = props->AddComponent<StaticScenery>();
  MeshRenderer* standing = Mesh("Post", "cylinder", {3, 0, 20}, props);
  Mesh("Bench", "box", {6, 0, 20}, props);

  Draw();
  EXPECT_EQ(log_.batchUploads, 3) << "the town's box, and the group's box and cylinder, each merged once";
  EXPECT_TRUE(standing->IsMerged());

  standing->GetGameObject()->SetParent(nullptr, true);
  group->Rebuild();
  const FramePlan& plan = Draw();
  EXPECT_EQ(log_.batchUploads, 4) << "only the group is merged again, now without the post";
  EXPECT_EQ(log_.batchesFreed, 2);
  EXPECT_FALSE(standing->IsMerged());
  EXPECT_EQ(Instances(plan.cameras[0].opaque), 1) << "the post is drawn on its own";
  EXPECT_EQ(renderer_->GetStats().meshesDrawn, 3);
}

TEST_F(FramePlanTest, SingleMeshesAreCulledOrDrawnCoarserByDistanceAndSize) {
  // The detail by the radius on the screen: full from 52 pixels, the middle one from 13.
  enum Detail { kNone, kFull, kMiddle, kCoarsest };
  struct Case {
    const char* name;
    Vec3 position;
    float size;
    Detail detail;
  };
  // One pixel covers 2 tan(30°) / 720 = 1.6 mm per metre of distance; the bounding radius of
  // a sphere of size s is 0.87 s (that of its box).
  const Case cases[] = {
      {"Near", {0, 0, 10}, 3.0f, kFull},           // a radius of 162 pixels
      {"NearSmall", {0, 0, 10}, 0.6f, kMiddle},    // 32 pixels
      {"Mid", {0, 0, 60}, 3.0f, kMiddle},          // 27 pixels
      {"Far", {0, 0, 300}, 3.0f, kCoarsest},       // 5 pixels
      {"InTheFog", {0, 0, 420}, 3.0f, kNone},      // wholly beyond the fog's end
      {"Tiny", {0, 0, 200}, 0.02f, kNone},         // under half a pixel
      {"Behind", {0, 0, -20}, 3.0f, kNone},        // out of view
      {"BigInTheFog", {0, 0, 420}, 60.0f, kFull},  // reaches out of the fog; 77 pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One sphere at a time, so the plan holds only it.
    MeshRenderer* r = Mesh(c.name, "sphere", c.position);
    r->size = Vec3(c.size);
    const FramePlan& plan = Draw();
    const auto& runs = plan.cameras[0].opaque;
    ASSERT_EQ(runs.size(), c.detail != kNone ? 1u : 0u);
    if (c.detail != kNone) {
      // The sphere's levels: 768, 320 and 96 triangles.
      const size_t expected[] = {0, 768, 320, 96};
      EXPECT_EQ(log_.meshTriangles.at(runs[0].mesh), expected[c.detail]);
    }
    GameObject::Destroy(r->GetGameObject());
    engine_->Frame(0.02f);
  }
}

TEST_F(FramePlanTest, MaterialValuesAreCopiedIntoTheFrame) {
  MeshRenderer* r = Mesh("Sign", "quad", {0, 1, 10});
  r->material.mainColor = {0.2f, 0.4f, 0.6f, 1.0f};
  r->material.textureScale = {2.0f, 3.0f};
  r->material.mainTextureOffset = {0.25f, 0.5f};
  r->material.unlit = true;
  const FramePlan& plan = Draw();
  ASSERT_EQ(plan.cameras[0].opaque.size(), 1u);
  const MeshRun& run = plan.cameras[0].opaque[0];
  EXPECT_TRUE(run.shading.unlit);
  EXPECT_TRUE(run.shading.doubleSided);
  // Changing the component afterwards leaves the drawn frame as it was.
  r->material.mainColor = {1, 0, 0, 1};
  const DrawInstance& instance = plan.instances[run.firstInstance];
  EXPECT_EQ(instance.color, Color(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(instance.texST, Vec4(2.0f, 3.0f, 0.25f, 0.5f));
  EXPECT_FLOAT_EQ(instance.model[3].y, 1.0f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The player's graphics quality: shadows off leaves the sun's shadow pass empty, and a shorter
// draw distance brings every camera's far end (and the fog with it) nearer.
TEST_F(FramePlanTest, TheGraphicsQualityTurnsShadowsOffAndShortensTheView) {
  RendererOptions options;
  options.assetsDir = assets_.Path();
  options.shadowMapSize = 512;
  renderer_ = std::make_unique<Renderer>(std::make_unique<RecordingBackend>(log_), options);
  Mesh("Near", "box", {0, 0, 20})->size = Vec3(3.0f);
  Mesh("Far", "sphere", {0, 0, 250})->size = Vec3(3.0f);

  const FramePlan& full = Draw();
  EXPECT_TRUE(full.shadow.on);
  EXPECT_EQ(Instances(full.cameras[0].opaque), 2);

  GraphicsQuality::SetShadows(false);
  GraphicsQuality::SetDrawDistance(0.2f);  // clamped to the shortest: 300 of 1000 m
  EXPECT_EQ(GraphicsQuality::GetDrawDistance(), GraphicsQuality::kMinDrawDistance);
  const FramePlan& low = Draw();
  EXPECT_FALSE(low.shadow.on);
  EXPECT_NEAR(low.cameras[0].camera.farClip, 300.0f, 1e-3f);
  EXPECT_EQ(Instances(low.cameras[0].opaque), 2) << "250 m is still in view";

  GraphicsQuality::SetDrawDistance(0.3f);
  Mesh("Beyond", "sphere", {0, 0, 340})->size = Vec3(3.0f);
  EXPECT_EQ(Instances(Draw().cameras[0].opaque), 2) << "past the far end";
  GraphicsQuality::SetDrawDistance(1.0f);
  GraphicsQuality::SetShadows(true);
  EXPECT_EQ(Instances(Draw().cameras[0].opaque), 3);

  // The render scale goes to the backend with the plan, within its range.
  EXPECT_EQ(Draw().renderScale, 1.0f);
  GraphicsQuality::SetRenderScale(0.1f);
  EXPECT_EQ(Draw().renderScale, GraphicsQuality::kMinRenderScale);
  GraphicsQuality::SetRenderScale(0.75f);
  EXPECT_EQ(Draw().renderScale, 0.75f);
}

// What stands up is drawn near to far, so the depth test hides what lies behind it before it is
// shaded; the ground after it (it hides nothing standing on it); a small view draws the coarse
// scenery throughout.
TEST_F(FramePlanTest, SceneryIsDrawnNearToFarWithTheGroundLastAndSmallViewsCoarse) {
  GameObject* city = Create("City");
  city->AddComponent<StaticScenery>();
  MeshRenderer* ground = Mesh("Ground", "plane", {0, 0, 100}, city);
  ground->size = Vec3(400, 1, 400);
  ground->material.texture = "grass";
  // Three materials, so three batches within one square; named textures sort the other way.
  MeshRenderer* farTree = Mesh("FarTree", "sphere", {0, 4, 60}, city);
  farTree->material.texture = "asphalt";
  MeshRenderer* nearTree = Mesh("NearTree", "sphere", {0, 4, 12}, city);
  nearTree->material.texture = "road";
  MeshRenderer* midBox = Mesh("MidBox", "box", {2, 1, 30}, city);
  midBox->material.texture = "concrete";
  midBox->size = Vec3(3);

  const FramePlan& plan = Draw();
  ASSERT_EQ(plan.cameras.size(), 1u);
  const std::vector<BatchRun>& batches = plan.cameras[0].batches;
  ASSERT_EQ(batches.size(), 4u);
  const auto textureOf = [&](const MeshRenderer* r) { return renderer_->SurfaceTexture(r->material.texture); };
  EXPECT_EQ(batches[0].shading.texture, textureOf(nearTree));
  EXPECT_EQ(batches[1].shading.texture, textureOf(midBox));
  EXPECT_EQ(batches[2].shading.texture, textureOf(farTree));
  EXPECT_EQ(batches[3].shading.texture, textureOf(ground));
  const BatchId nearDetail = batches[0].batch;

  // The same scenery through a view a fifth of the screen tall: the near tree is the coarse one.
  Camera* camera = engine_->GetActiveScene()->FindPath("Main Camera")->GetComponent<Camera>();
  camera->viewport = Vec4(0.0f, 0.0f, 0.25f, 0.2f);
  const FramePlan& small = Draw();
  ASSERT_EQ(small.cameras[0].batches.size(), 4u);
  const BatchId smallDetail = small.cameras[0].batches[0].batch;
  EXPECT_NE(smallDetail, nearDetail);
  EXPECT_LT(log_.batches.at(smallDetail).indices.size(), log_.batches.at(nearDetail).indices.size());
}

// A window that draws other scenes between the city's frames (a reference frame, a scene shown
// for a moment) keeps the city merged; a scenery no longer drawn at all gives its batches back.
TEST_F(FramePlanTest, SceneryDrawnEveryOtherFrameIsMergedOnceAndFreedWhenLongUndrawn) {
  GameObject* city = Create("City");
  city->AddComponent<StaticScenery>();
  Mesh("Box", "box", {0, 0, 20}, city);
  const std::vector<Scene*> other{&engine_->GetPersistentScene()};
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(Draw().cameras.at(0).batches.size(), 1u);
    renderer_->DrawScenes(other, {1280, 720});
  }
  EXPECT_EQ(log_.batchUploads, 1);
  EXPECT_EQ(log_.batchesFreed, 0);

  for (int i = 0; i <= StaticBatches::kKeepUndrawnFrames; ++i) renderer_->DrawScenes(other, {1280, 720});
  EXPECT_EQ(log_.batchesFreed, 1);
  EXPECT_TRUE(log_.batches.empty());
}

// Scenery on screen frame after frame is merged once for good: being drawn counts as drawn,
// so it is never taken for long undrawn, freed and merged again (a hitch every two seconds).
TEST_F(FramePlanTest, SceneryDrawnEveryFrameIsNeverMergedAgain) {
  GameObject* city = Create("City");
  city->AddComponent<StaticScenery>();
  Mesh("Box", "box", {0, 0, 20}, city);
  for (int i = 0; i < 3 * StaticBatches::kKeepUndrawnFrames + 5; ++i) {
    ASSERT_EQ(Draw().cameras.at(0).batches.size(), 1u) << "frame " << i;
  }
  EXPECT_EQ(log_.batchUploads, 1);
  EXPECT_EQ(log_.batchesFreed, 0);
}

// The shadow map is drawn with the casters' faces turned from the sun left out; a mirrored
// caster winds the other way, so its run says so.
TEST_F(FramePlanTest, ShadowCastersSayWhichWayTheirFacesWind) {
  RendererOptions options;
  options.assetsDir = assets_.Path();
  options.shadowMapSize = 256;
  renderer_ = std::make_unique<Renderer>(std::make_unique<RecordingBackend>(log_), options);
  Mesh("Box", "box", {0, 0, 20});
  Mesh("Mirrored", "box", {3, 0, 20})->GetGameObject()->GetTransform().SetLocalScale({-1, 1, 1});

  const FramePlan& plan = Draw();
  ASSERT_TRUE(plan.shadow.on);
  int plain = 0, mirrored = 0;
  for (const MeshRun& run : plan.shadow.runs) {
    EXPECT_FALSE(run.shading.doubleSided);
    (run.shading.mirrored ? mirrored : plain) += static_cast<int>(run.instanceCount);
  }
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(mirrored, 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Shadows are looked up only near the camera; an inset (a small view) draws the street near it
// at the coarsest detail, without shadows, and fades into its own fog before its short reach.
TEST_F(FramePlanTest, ShadowsAreLookedUpNearbyAndAnInsetDrawsOnlyTheNearStreetCoarsest) {
  RendererOptions options;
  options.assetsDir = assets_.Path();
  options.shadowMapSize = 512;
  renderer_ = std::make_unique<Renderer>(std::make_unique<RecordingBackend>(log_), options);
  GameObject* insetObject = Create("Inset");
  auto* inset = insetObject->AddComponent<Camera>();
  inset->depth = 1;
  inset->viewport = Vec4(0.01f, 0.62f, 0.24f, 0.28f);
  Mesh("Near", "sphere", {0, 0, 20})->size = Vec3(3.0f);
  Mesh("Street", "sphere", {0, 0, 90})->size = Vec3(3.0f);
  Mesh("Town", "sphere", {0, 0, 200})->size = Vec3(3.0f);

  const FramePlan& plan = Draw();
  ASSERT_EQ(plan.cameras.size(), 2u);
  ASSERT_TRUE(plan.shadow.on);
  // The main view: all three, the shadow looked up on the near one only.
  std::map<float, bool> lookedUp;  // by distance along the view
  for (const MeshRun& run : plan.cameras[0].opaque) {
    for (uint32_t i = 0; i < run.instanceCount; ++i) {
      lookedUp[plan.instances[run.firstInstance + i].model[3].z] = !run.shading.beyondShadows;
    }
  }
  EXPECT_EQ(lookedUp, (std::map<float, bool>{{20.0f, true}, {90.0f, false}, {200.0f, false}}));

  // The inset: the two within its reach, at the coarsest detail, no shadow, its fog ending there.
  const CameraPass& small = plan.cameras[1];
  EXPECT_EQ(Instances(small.opaque), 2);
  for (const MeshRun& run : small.opaque) {
    EXPECT_TRUE(run.shading.beyondShadows);
    EXPECT_EQ(log_.meshTriangles.at(run.mesh), 96u);
  }
  EXPECT_LE(small.fog.y, 110.0f);
  EXPECT_GT(small.fog.y, small.fog.x);

  // The counts per pass: the shadow map, both views, the UI (none here).
  const RenderStats& stats = renderer_->GetStats();
  ASSERT_EQ(stats.cameras.size(), 2u);
  EXPECT_EQ(stats.cameras[0].triangles, 768 + 320 + 96);  // radii of 81, 18 and 8 pixels
  EXPECT_EQ(stats.cameras[1].triangles, 2 * 96);
  EXPECT_EQ(stats.cameras[1].drawCalls, 1);
  EXPECT_GE(stats.shadow.drawCalls, 1);
  EXPECT_EQ(stats.ui.drawCalls, 0);
}

}  // namespace
}  // namespace engine
