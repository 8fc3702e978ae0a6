// What the corner map costs a drawn frame on Level2 (the bus driving, in a 1280x720 window):
// the frame without the map, with the route map (UI pieces), and with a second camera over
// the city in the same corner, as the corner view was drawn before the map. The three frames
// alternate, so the machine's load falls on all alike.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "PlayScenes.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace engine {
namespace {

double CpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double MedianOf(std::vector<double> ms) {
  if (ms.empty()) return 0.0;
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

struct Variant {
  const char* name;
  std::vector<double> wallMs;
  double cpuMs = 0.0;
  RenderStats stats;
};

void BM_MapInsetFrame(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display: run scripts/bench-window.sh (it starts Xvfb)");
    return;
  }
  Log::SetEcho(false);
  bench::BenchWindow bench;
  if (!bench.IsOpen()) {
    state.SkipWithError(bench.GetError().c_str());
    return;
  }
  Engine& engine = bench.GetEngine();
  GameWindow& window = bench.GetWindow();
  constexpr float kFrameTime = 1.0f / 60.0f;
  bench::DrivingRun run(engine, "Level2", kFrameTime, 3.0f);
  Scene* scene = engine.GetActiveScene();
  GameObject* map = scene != nullptr ? scene->FindPath("Map") : nullptr;
  if (!run.GetError().empty() || map == nullptr || run.GetBus() == nullptr) {
    state.SkipWithError("Level2 with its map and bus did not load");
    return;
  }
  // The corner view as it was: a camera 14 m behind and 9 m above the bus.
  GameObject* corner = scene->CreateObject("CornerCamera");
  auto* camera = corner->AddComponent<Camera>();
  camera->fieldOfView = 55.0f;
  camera->depth = 1.0f;
  camera->viewport = Vec4(0.01f, 0.62f, 0.24f, 0.28f);
  corner->SetActive(false);
  const auto scenes = [&] {
    std::vector<Scene*> all;
    engine.ForEachScene([&](Scene& s) { all.push_back(&s); });
    return all;
  };

  Variant variants[] = {{"no map"}, {"route map"}, {"camera inset"}};
  const int rounds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int round = -10; round < rounds; ++round) {
      engine.Frame(kFrameTime);
      const Transform& bus = run.GetBus()->GetGameObject()->GetTransform();
      const Vec3 back = bus.GetForward() * -14.0f + Vec3(0.0f, 9.0f, 0.0f);
      corner->GetTransform().SetPosition(bus.GetPosition() + back);
      corner->GetTransform().SetEulerAngles(Vec3(30.0f, bus.GetEulerAngles().y, 0.0f));
      for (int v = 0; v < 3; ++v) {
        map->SetActive(v == 1);
        corner->SetActive(v == 2);
        const auto start = std::chrono::steady_clock::now();
        const double cpu = CpuMs();
        window.DrawAndPresent(scenes());
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (round < 0) continue;
        variants[v].wallMs.push_back(wall);
        variants[v].cpuMs += CpuMs() - cpu;
        variants[v].stats = window.GetRenderer().GetStats();
      }
    }
  }
  map->SetActive(true);
  std::printf("\nLevel2's frame at 1280x720 with and without the corner map, %d rounds\n", rounds);
  const double base = MedianOf(variants[0].wallMs);
  for (const Variant& v : variants) {
    int triangles = 0;
    for (const PassStats& pass : v.stats.cameras) triangles += pass.triangles;
    const double median = MedianOf(v.wallMs);
    std::printf(
        "  %-13s median %6.2f ms (%+.2f ms, %.3f x), CPU %6.2f ms; %d camera passes, %d triangles in "
        "them, ui %d triangles / %d draws, %d draw calls\n",
        v.name, median, median - base, median / base, v.cpuMs / rounds, static_cast<int>(v.stats.cameras.size()),
        triangles, v.stats.ui.triangles, v.stats.ui.drawCalls, v.stats.drawCalls);
    state.counters[std::string(v.name) + "_ms"] = median;
  }
}
BENCHMARK(BM_MapInsetFrame)->Arg(150)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
