// Pictures of the play scenes at a fixed moment of a drive, for comparing the drawing before and
// after a change to the renderer: every frame has the same time and the seed is fixed, so two
// builds show the bus at the same place and only the drawing can differ.
//
//   COACHLINE_SHOT_DIR=/tmp/shots DISPLAY=:N coachline_bench --benchmark_filter=BM_SceneShots
//
// writes <scene>.ppm (binary PPM, rows top down) for every play scene (or those named in
// COACHLINE_BENCH_SCENES) after 3 s of warm-up and the argument's frames of driving.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "PlayScenes.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneView.h"

namespace engine {
namespace {

bool WritePpm(const std::filesystem::path& file, const ImageRgba& image) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (int y = image.height - 1; y >= 0; --y) {  // our rows run bottom up
    for (int x = 0; x < image.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
      out.write(reinterpret_cast<const char*>(&image.pixels[i]), 3);
    }
  }
  return static_cast<bool>(out);
}

void BM_SceneShots(benchmark::State& state) {
  const char* dir = std::getenv("COACHLINE_SHOT_DIR");
  if (dir == nullptr || std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs COACHLINE_SHOT_DIR and a display");
    return;
  }
  std::filesystem::create_directories(dir);
  Log::SetEcho(false);
  bench::BenchWindow bench;
  if (!bench.IsOpen()) {
    state.SkipWithError(bench.GetError().c_str());
    return;
  }
  Engine& engine = bench.GetEngine();
  GameWindow& window = bench.GetWindow();
  const std::vector<std::string> scenes = bench::PlayScenes(engine);
  constexpr float kFrameTime = 1.0f / 60.0f;
  for (auto _ : state) {
    for (const std::string& name : scenes) {
      bench::DrivingRun run(engine, name, kFrameTime, 3.0f);
      if (!run.GetError().empty()) {
        state.SkipWithError(run.GetError().c_str());
        return;
      }
      for (int i = 0; i < state.range(0); ++i) engine.Frame(kFrameTime);
      // The first drawing merges the scenery; the second is the picture.
      window.DrawAndPresent(LoadedScenes(engine));
      // Read before presenting: after the swap the back buffer holds nothing defined.
      Renderer& renderer = window.GetRenderer();
      renderer.DrawScenes(LoadedScenes(engine), bench::kWindowSize);
      renderer.Finish();
      if (!WritePpm(std::filesystem::path(dir) / (name + ".ppm"), renderer.ReadFrame(bench::kWindowSize))) {
        state.SkipWithError(("cannot write in " + std::string(dir)).c_str());
        return;
      }
    }
  }
}
BENCHMARK(BM_SceneShots)->Arg(120)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
