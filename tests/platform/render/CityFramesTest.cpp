// The frames of the real city levels as the drawing front end plans them (headless, no GL): the
// bus driving, the corner map above it, the sun's shadow. What a frame costs is its triangles and
// draws, so these counts stand in for speed here (the times are the benchmarks').
#include <cmath>

#include "RecordingBackend.h"
#include "TestSupport.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneView.h"

namespace engine {
namespace {

class CityFramesTest : public testing_support::GameFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  /// The plan of a frame of `scene` with the test driver 3 s into its drive.
  const FramePlan& DrawDriving(const std::string& scene) {
    RendererOptions options;
    options.assetsDir = COACHLINE_ASSETS_DIR;
    options.fontFolder = Font::DefaultFolder();
    renderer_ = std::make_unique<Renderer>(std::make_unique<RecordingBackend>(log_), options);
    Ok("pref int SelectedBus 1");
    Load(scene);
    Frames(2);
    Ok("autopilot on");
    Run("tap HUD/ObjectiveDialog/Panel/OkButton");  // the free city mode has no objective
    Seconds(3.0f);
    renderer_->DrawFrame(GetEngine(), {1280, 720});
    return renderer_->GetLastPlan();
  }

  RecordingBackend::Log log_;
  std::unique_ptr<Renderer> renderer_;
};

TEST_P(CityFramesTest, TheMapIsNoSecondViewAndShadowsAreLookedUpOnlyNearTheCamera) {
  const FramePlan& plan = DrawDriving(GetParam());
  const RenderStats& stats = renderer_->GetStats();
  // The corner map is drawn from the roads as UI: the town goes through one camera only.
  ASSERT_EQ(plan.cameras.size(), 1u) << "the driving view alone";
  ASSERT_TRUE(plan.shadow.on);
  const CameraPass& main = plan.cameras[0];
  ASSERT_TRUE(main.camera.isMain);
  EXPECT_LT(stats.ui.triangles, stats.cameras[0].triangles / 10)
      << "ui " << stats.ui.triangles << ", main " << stats.cameras[0].triangles;

  // The main view looks the shadow up only on what lies near it.
  int nearLookups = 0;
  for (const MeshRun& run : main.opaque) {
    if (run.shading.beyondShadows) continue;
    for (uint32_t i = 0; i < run.instanceCount; ++i) {
      const Vec3 position(plan.instances[run.firstInstance + i].model[3]);
      EXPECT_LT(glm::length(position - main.camera.position), 80.0f) << "a lookup far from the camera";
      ++nearLookups;
    }
  }
  EXPECT_GT(nearLookups, 0) << "the bus itself is near";
  int batchesWithout = 0;
  for (const BatchRun& run : main.batches) batchesWithout += run.shading.beyondShadows ? 1 : 0;
  EXPECT_GT(batchesWithout, 0) << "the far town takes the shader without shadows";
}

INSTANTIATE_TEST_SUITE_P(CityLevels, CityFramesTest, ::testing::Values("Level1", "Level2", "CityStuntMode"));

}  // namespace
}  // namespace engine
