// What the simulated mobile-ads SDK costs a frame: the hand-over of the clock to its thread
// (with nothing due, and with an ad's load outcome delivered every frame), and a frame of the
// real main menu with its banner and ads loaded.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/packages/mobileads/Core.h"

namespace {

using mobileads::detail::Core;

void BM_AdsClockHandOverIdle(benchmark::State& state) {
  Core core(adscreen::AdSettings{});
  double now = 0.0;
  for (auto _ : state) {
    now += 1.0 / 60.0;
    core.Advance(now, true);
  }
}
BENCHMARK(BM_AdsClockHandOverIdle);

void BM_AdsClockHandOverWithAnEvent(benchmark::State& state) {
  Core core(adscreen::AdSettings{});
  double now = 0.0;
  int delivered = 0;
  for (auto _ : state) {
    core.Schedule(0.0, [&delivered] { ++delivered; });
    now += 1.0 / 60.0;
    core.Advance(now, true);
  }
  benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_AdsClockHandOverWithAnEvent);

void BM_MainMenuFrameWithAds(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::EngineConfig config;
  config.assetsDir = COACHLINE_ASSETS_DIR;
  engine::Engine engine(config);
  if (engine.LoadSceneNow("MainMenu")) {
    state.SkipWithError("MainMenu did not load");
    return;
  }
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);  // banner, interstitial and video loaded
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
    engine::Log::Drain();
  }
}
BENCHMARK(BM_MainMenuFrameWithAds);

}  // namespace
