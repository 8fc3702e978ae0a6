// The stunt courses: loading the biggest one, and a frame of it with the bus on the deck.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/save/Preferences.h"

namespace engine {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

std::unique_ptr<Engine> MakeStuntEngine() {
  Log::SetEcho(false);
  EngineConfig config;
  config.assetsDir = COACHLINE_ASSETS_DIR;
  auto engine = std::make_unique<Engine>(config);
  Preferences::SetInt("SelectedMode", 2);
  return engine;
}

void BM_LoadStuntCourse(benchmark::State& state) {
  auto engine = MakeStuntEngine();
  for (auto _ : state) {
    if (auto error = engine->LoadSceneNow("Level10")) {
      state.SkipWithError(error->c_str());
      return;
    }
  }
}
BENCHMARK(BM_LoadStuntCourse)->Unit(benchmark::kMillisecond);

// A whole frame of the last course (every component, physics, the HUD), the bus standing at
// the start with every barrier block and can in place.
void BM_StuntCourseFrame(benchmark::State& state) {
  auto engine = MakeStuntEngine();
  if (auto error = engine->LoadSceneNow("Level10")) {
    state.SkipWithError(error->c_str());
    return;
  }
  for (int i = 0; i < 30; ++i) engine->Frame(kFrameTime);
  for (auto _ : state) engine->Frame(kFrameTime);
}
BENCHMARK(BM_StuntCourseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
