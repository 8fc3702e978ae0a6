// The city traffic's cost: one frame of the real second level with its traffic against the
// same frame with the traffic taken out, and what that comes to per car.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// Frames run before measuring: the car bodies are on and the traffic has met the bus.
constexpr int kSettleFrames = 300;

struct Level2 {
  std::unique_ptr<Engine> engine;
  int cars = 0;
};

/// Level2 loaded and settled, with or without its traffic.
Level2 LoadLevel2(bool traffic, std::string& error) {
  Log::SetEcho(false);
  EngineConfig config;
  config.assetsDir = COACHLINE_ASSETS_DIR;
  config.seed = 1;
  Level2 level{std::make_unique<Engine>(config), 0};
  if (auto failed = level.engine->LoadSceneNow("Level2")) {
    error = *failed;
    return level;
  }
  Scene& scene = *level.engine->GetActiveScene();
  GameObject* cars = scene.FindPath("Traffic");
  if (cars == nullptr) {
    error = "Level2 has no traffic";
    return level;
  }
  level.cars = cars->GetChildCount();
  if (!traffic) {
    GameObject::Destroy(cars);
    GameObject::Destroy(scene.FindPath("TrafficColliders"));
  }
  for (int i = 0; i < kSettleFrames; ++i) level.engine->Frame(kFrameTime);
  return level;
}

double SecondsPerFrame(Engine& engine, int frames) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) engine.Frame(kFrameTime);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

// One frame of Level2 (its physics step included) with its traffic (1) or without it (0).
void BM_Level2Frame(benchmark::State& state) {
  const bool traffic = state.range(0) != 0;
  std::string error;
  Level2 level = LoadLevel2(traffic, error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) level.engine->Frame(kFrameTime);
  state.counters["cars"] = traffic ? level.cars : 0;
}
BENCHMARK(BM_Level2Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The traffic's share of a Level2 frame, per car: the level with and without its traffic, in
// turns (one engine at a time), the same frames timed in each; the difference over the cars.
void BM_Level2TrafficPerCar(benchmark::State& state) {
  constexpr int kTimedFrames = 600;
  double withTime = 0.0;
  double withoutTime = 0.0;
  int turns = 0;
  int cars = 0;
  for (auto _ : state) {
    for (const bool traffic : {true, false}) {
      std::string error;
      Level2 level = LoadLevel2(traffic, error);
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
      cars = level.cars;
      (traffic ? withTime : withoutTime) += SecondsPerFrame(*level.engine, kTimedFrames);
    }
    ++turns;
  }
  state.counters["cars"] = cars;
  state.counters["us_frame_with"] = withTime / turns * 1e6;
  state.counters["us_frame_without"] = withoutTime / turns * 1e6;
  state.counters["us_per_car_frame"] = (withTime - withoutTime) / turns / cars * 1e6;
}
BENCHMARK(BM_Level2TrafficPerCar)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace engine
