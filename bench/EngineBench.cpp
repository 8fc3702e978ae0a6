// Engine frame and scene-load costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace engine {
namespace {

/// A component that overrides every per-frame hook with nothing.
class IdleComponent : public Component {
 public:
  void FixedUpdate() override {}
  void Update() override {}
  void LateUpdate() override {}
};
COACHLINE_COMPONENT(IdleComponent);

std::unique_ptr<Engine> MakeEngine(const std::filesystem::path& assets = COACHLINE_ASSETS_DIR) {
  Log::SetEcho(false);
  EngineConfig config;
  config.assetsDir = assets;
  return std::make_unique<Engine>(config);
}

/// An assets folder holding one empty scene, so nothing but the benchmark's objects runs.
std::filesystem::path EmptySceneAssets() {
  const auto dir = std::filesystem::temp_directory_path() / "coachline-bench-assets";
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Empty"]})";
  std::ofstream(dir / "scenes" / "Empty.json") << R"({"objects": []})";
  return dir;
}

// One frame (with its physics step) of a scene of 1,000 objects, 300 of them with a component.
void BM_EngineFrame1000Objects(benchmark::State& state) {
  auto engine = MakeEngine(EmptySceneAssets());
  if (engine->LoadSceneNow("Empty")) {
    state.SkipWithError("the empty scene does not load");
    return;
  }
  Scene& scene = *engine->GetActiveScene();
  GameObject* root = scene.CreateObject("BenchRoot");
  for (int i = 0; i < 999; ++i) {
    GameObject* parent = root->GetChild(i / 10);  // a few levels deep, as real scenes are
    GameObject* object = (parent ? parent : root)->CreateChild("Object" + std::to_string(i));
    if (i % 10 < 3) object->AddComponent<IdleComponent>();
  }
  engine->Frame(0.02f);  // runs every Start once
  for (auto _ : state) engine->Frame(0.02f);
  state.counters["components"] = static_cast<double>(scene.GetComponents().size());
}
BENCHMARK(BM_EngineFrame1000Objects)->Unit(benchmark::kMicrosecond);

// Loading a play scene from its file, with its prefabs, until its objects are awake.
void BM_LoadPlayScene(benchmark::State& state) {
  auto engine = MakeEngine();
  for (auto _ : state) {
    if (auto error = engine->LoadSceneNow("PlayTest")) {
      state.SkipWithError(error->c_str());
      return;
    }
  }
}
BENCHMARK(BM_LoadPlayScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
