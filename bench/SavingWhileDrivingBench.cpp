// Frames of Level1 while the bus drives and the progress is saved to a real file: what a save
// costs the frame that starts it. Each iteration is one headless frame, timed by hand; the
// progress changes every frame (as cash would), so the autosave writes every few seconds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/app/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/save/PreferenceStore.h"
#include "platform/save/Preferences.h"

namespace engine {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr double kSlowFrameMs = 2.0;

void BM_DrivingLevel1WhileSaving(benchmark::State& state) {
  Log::SetEcho(false);
  const auto folder = std::filesystem::temp_directory_path() / ("coachline-bench-saving-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  EngineConfig config;
  config.assetsDir = COACHLINE_ASSETS_DIR;
  config.prefsFile = folder / "preferences.json";
  config.seed = 7;
  auto engine = std::make_unique<Engine>(config);
  std::ostringstream replies;
  Automation automation(
      *engine, [&] { engine->Frame(kFrameTime); }, replies);
  if (engine->LoadSceneNow("Level1")) {
    state.SkipWithError("Level1 does not load");
    return;
  }
  automation.RunLine("tap HUD/ObjectiveDialog/Panel/OkButton");
  if (!automation.RunLine("autopilot on")) {
    state.SkipWithError("no autopilot");
    return;
  }
  for (int i = 0; i < 60; ++i) engine->Frame(kFrameTime);

  std::vector<double> all, saving;
  int32_t progress = 0;
  for (auto _ : state) {
    Preferences::SetInt("BenchProgress", ++progress);
    const auto start = std::chrono::steady_clock::now();
    engine->Frame(kFrameTime);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000.0);
    all.push_back(ms);
    // The frame whose end started a save: the store is no longer behind the file.
    if (!Preferences::Store().IsDirty()) saving.push_back(ms);
  }
  std::sort(all.begin(), all.end());
  auto percentile = [&](double p) { return all.empty() ? 0.0 : all[static_cast<size_t>(p * (all.size() - 1))]; };
  state.counters["frame_p50_ms"] = percentile(0.5);
  state.counters["frame_p99_ms"] = percentile(0.99);
  state.counters["frame_max_ms"] = all.empty() ? 0.0 : all.back();
  state.counters["saves"] = static_cast<double>(saving.size());
  state.counters["save_frame_max_ms"] = saving.empty() ? 0.0 : *std::max_element(saving.begin(), saving.end());
  state.counters["save_frames_over_2ms"] =
      static_cast<double>(std::count_if(saving.begin(), saving.end(), [](double ms) { return ms > kSlowFrameMs; }));
  automation.RunLine("autopilot off");
  engine.reset();
  std::filesystem::remove_all(folder);
}
// 40 s of driving: a dozen autosaves.
BENCHMARK(BM_DrivingLevel1WhileSaving)->Iterations(2400)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
