// Drawing costs in a real window (run under Xvfb with Mesa's llvmpipe: scripts/bench-window.sh):
// frame times of every play scene with the bus driving, of 500 lit cubes and of an empty frame,
// timed in turn in one 1280 x 720 window; and the time to the splash's first presented frame and
// the peak memory of a windowed run to the main menu against a bare SDL window.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "PlayScenes.h"
#include "platform/app/GameWindow.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneView.h"

namespace engine {
namespace {

constexpr Vec2 kSize = bench::kWindowSize;

// The reference windows: run as `COACHLINE_EMPTY_WINDOW_FRAMES=N coachline_bench`, this program
// is nothing but a bare SDL window presenting N cleared frames (with COACHLINE_EMPTY_WINDOW_TRIANGLE
// set, each with one flat triangle).
const int kEmptyWindowProbe = [] {
  if (const char* frames = std::getenv("COACHLINE_EMPTY_WINDOW_FRAMES")) {
    std::exit(GameWindow::RunEmptyWindow(kSize, std::atoi(frames), std::getenv("COACHLINE_EMPTY_WINDOW_TRIANGLE")));
  }
  return 0;
}();

bool HaveDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY") != nullptr) return true;
  state.SkipWithError("needs a display: run scripts/bench-window.sh (it starts Xvfb)");
  return false;
}

struct Series {
  std::vector<double> ms;
  double Quantile(double q) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) return 0.0;
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5))];
  }
  double Median() const { return Quantile(0.5); }
  double P99() const { return Quantile(0.99); }
};

// CPU time of the whole process (every thread: the software GL draws on many), ms.
double ProcessCpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

/// The machine's load average over the last minute (the frames share the machine).
double LoadAverage() {
  double load = 0.0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

/// "triangles / draw calls" of a pass.
std::string PassText(const PassStats& pass) {
  return std::to_string(pass.triangles) + " / " + std::to_string(pass.drawCalls);
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// 500 lit cubes in a grid of 25 x 20, seen from above at an angle, under a sun: the reference
/// of a plain scene of similar size. Made under one root of `scene`, inactive until drawn.
GameObject* MakeCubes(Scene& scene) {
  GameObject* root = scene.CreateObject("BenchCubes");
  root->SetActive(false);
  GameObject* camera = root->CreateChild("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  camera->GetTransform().SetPosition({0.0f, 30.0f, -40.0f});
  camera->GetTransform().SetEulerAngles({35.0f, 0.0f, 0.0f});
  GameObject* sun = root->CreateChild("Sun");
  sun->AddComponent<Light>();
  sun->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
  for (int i = 0; i < 500; ++i) {
    GameObject* cube = root->CreateChild("Cube" + std::to_string(i));
    auto* renderer = cube->AddComponent<MeshRenderer>();
    renderer->size = Vec3(1.6f);
    renderer->material.mainColor = Color(0.3f + 0.7f * static_cast<float>(i % 7) / 6.0f, 0.5f,
                                         0.3f + 0.7f * static_cast<float>(i % 5) / 4.0f, 1.0f);
    cube->GetTransform().SetPosition(
        {static_cast<float>(i % 25) * 2.5f - 30.0f, 0.8f, static_cast<float>(i / 25) * 2.5f});
    cube->GetTransform().SetEulerAngles({0.0f, static_cast<float>(i * 17 % 90), 0.0f});
  }
  return root;
}

// Start-up and memory are measured first, while this process is small: a child started from it
// inherits its peak memory through fork, which would hide the child's own.
void BM_WindowStartupAndMemory(benchmark::State& state);
BENCHMARK(BM_WindowStartupAndMemory)->Arg(7)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Frames in one window ----------------------------------------------------------------------

struct SceneFrames {
  std::string name;
  Series drawn, cubes, update;
  /// CPU time of the process over all the rounds' drawing (the scene's, the cubes').
  double drawnCpuMs = 0.0, cubesCpuMs = 0.0;
  RenderStats stats;
};

// Every play scene in turn, the bus driving, its frames timed alternately with the 500-cube
// reference and an empty frame in the same window, so the machine's load falls on all alike.
void BM_WindowFrames(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  Log::SetEcho(false);
  bench::BenchWindow bench;
  if (!bench.IsOpen()) {
    state.SkipWithError(bench.GetError().c_str());
    return;
  }
  Engine& engine = bench.GetEngine();
  GameWindow& window = bench.GetWindow();
  const std::vector<std::string> sceneNames = bench::PlayScenes(engine);
  // The cubes live in the engine's persistent scene (so they are live components), switched on
  // only while their frame is drawn, alone.
  GameObject* cubes = MakeCubes(engine.GetPersistentScene());
  const std::vector<Scene*> cubeScenes{&engine.GetPersistentScene()};

  std::vector<SceneFrames> results;
  const double loadBefore = LoadAverage();
  Series empty;
  RenderStats cubeStats;
  const int rounds = static_cast<int>(state.range(0));
  constexpr float kFrameTime = 1.0f / 60.0f;
  for (auto _ : state) {
    for (const std::string& name : sceneNames) {
      bench::DrivingRun run(engine, name, kFrameTime, 3.0f);
      if (!run.GetError().empty()) {
        state.SkipWithError(run.GetError().c_str());
        return;
      }
      SceneFrames frames;
      frames.name = name;
      for (int round = -10; round < rounds; ++round) {  // the first ten warm up
        auto start = std::chrono::steady_clock::now();
        engine.Frame(kFrameTime);
        const double updateMs = Since(start);
        start = std::chrono::steady_clock::now();
        double cpu = ProcessCpuMs();
        window.DrawAndPresent(LoadedScenes(engine));
        const double drawnMs = Since(start);
        const double drawnCpu = ProcessCpuMs() - cpu;
        frames.stats = window.GetRenderer().GetStats();
        cubes->SetActive(true);
        start = std::chrono::steady_clock::now();
        cpu = ProcessCpuMs();
        window.DrawAndPresent(cubeScenes);
        const double cubesMs = Since(start);
        const double cubesCpu = ProcessCpuMs() - cpu;
        cubeStats = window.GetRenderer().GetStats();
        cubes->SetActive(false);
        start = std::chrono::steady_clock::now();
        window.DrawAndPresent({});
        const double emptyMs = Since(start);
        if (round < 0) continue;
        frames.update.ms.push_back(updateMs);
        frames.drawnCpuMs += drawnCpu;
        frames.cubesCpuMs += cubesCpu;
        frames.drawn.ms.push_back(drawnMs);
        frames.cubes.ms.push_back(cubesMs);
        empty.ms.push_back(emptyMs);
      }
      results.push_back(std::move(frames));
    }
  }
  std::printf("\nFrames at 1280x720, %d rounds per scene, the bus driving (%s); load average %.1f .. %.1f\n",
              rounds, window.GetRenderer().Describe().c_str(), loadBefore, LoadAverage());
  std::printf("  %-16s %21s %21s %21s %9s %s\n", "scene", "drawn median / p99", "cubes median / p99",
              "engine frame med/p99", "ratio", "draw calls (meshes drawn, culled)");
  for (const SceneFrames& f : results) {
    const double ratio = f.drawn.Median() / f.cubes.Median();
    state.counters[f.name + "_per_cubes"] = ratio;
    state.counters[f.name + "_ms"] = f.drawn.Median();
    std::printf("  %-16s %9.2f / %7.2f ms %9.2f / %7.2f ms %9.3f / %7.3f ms %7.2f x  %d (%d, %d)\n", f.name.c_str(),
                f.drawn.Median(), f.drawn.P99(), f.cubes.Median(), f.cubes.P99(), f.update.Median(), f.update.P99(),
                ratio, f.stats.drawCalls, f.stats.meshesDrawn, f.stats.meshesCulled);
  }
  std::printf("  empty frame (clear + present) median %.2f ms; cubes: %d draw calls\n", empty.Median(),
              cubeStats.drawCalls);
  std::printf("  per pass, triangles / draw calls (cameras lowest depth first; the cubes: main %s, shadow %s)\n",
              cubeStats.cameras.empty() ? "-" : PassText(cubeStats.cameras[0]).c_str(),
              PassText(cubeStats.shadow).c_str());
  for (const SceneFrames& f : results) {
    std::string cameras;
    for (size_t i = 0; i < f.stats.cameras.size(); ++i) {
      cameras += (i == 0 ? "camera " : ", camera ") + std::to_string(i + 1) + " " + PassText(f.stats.cameras[i]);
    }
    std::printf("  %-16s %5.1f fps  shadow %s, %s, ui %s\n", f.name.c_str(), 1000.0 / f.drawn.Median(),
                PassText(f.stats.shadow).c_str(), cameras.c_str(), PassText(f.stats.ui).c_str());
  }
  // Wall time suffers when other work shares the machine; the CPU time the frames take (over
  // every thread of the software GL) much less so.
  for (const SceneFrames& f : results) {
    std::printf("  %-16s CPU per frame %.2f ms, cubes %.2f ms: %.2f x\n", f.name.c_str(), f.drawnCpuMs / rounds,
                f.cubesCpuMs / rounds, f.drawnCpuMs / f.cubesCpuMs);
    state.counters[f.name + "_cpu_per_cubes"] = f.drawnCpuMs / f.cubesCpuMs;
  }
  for (const SceneFrames& f : results) {
    std::printf("  %s / 500 cubes: %.2f (aim <= 1.5)\n", f.name.c_str(), f.drawn.Median() / f.cubes.Median());
  }
}
BENCHMARK(BM_WindowFrames)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- The city, repeated --------------------------------------------------------------------------

// A scene of the city prefab repeated `copies` times (a square grid, side by side), seen from
// where Level1 starts, under Level1's sun and fog; written into a folder that borrows the real
// prefabs.
std::filesystem::path WriteRepeatedCity(int copies) {
  const auto dir = std::filesystem::temp_directory_path() / ("coachline-bench-city-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  if (!std::filesystem::exists(dir / "prefabs")) {
    std::filesystem::create_directory_symlink(std::filesystem::path(COACHLINE_ASSETS_DIR) / "prefabs", dir / "prefabs");
  }
  Json objects = Json::array();
  objects.push_back({{"name", "Sun"},
                     {"rotation", {48, -35, 0}},
                     {"components", {{{"type", "Light"}, {"fogStart", 160}, {"fogEnd", 520}}}}});
  objects.push_back({{"name", "Main Camera"},
                     {"tag", "MainCamera"},
                     {"position", {3.0, 5, -2}},
                     {"rotation", {12, 0, 0}},
                     {"components", {{{"type", "Camera"}, {"fieldOfView", 60}, {"farClip", 600}}}}});
  const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(copies))));
  for (int i = 0; i < copies; ++i) {
    // Centred on the first copy, which holds the camera; the city is about 560 x 760.
    const double x = (i % side - side / 2) * 600.0, z = (i / side - side / 2) * 800.0;
    objects.push_back({{"prefab", "City"}, {"name", "City" + std::to_string(i)}, {"position", {x, 0, z}}});
  }
  const std::string name = "City" + std::to_string(copies);
  std::ofstream(dir / "scenes" / (name + ".json")) << Json{{"objects", objects}}.dump();
  std::ofstream(dir / "scenes" / "build.json") << Json{{"scenes", {"City1", "City16"}}}.dump();
  return dir;
}

// The frame cost of the city against the same city repeated 16 times around it: what grows with
// the scenery beyond what is seen (the aim: no more than in proportion).
void BM_WindowCityRepeated(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  Log::SetEcho(false);
  WriteRepeatedCity(1);
  const std::filesystem::path dir = WriteRepeatedCity(16);
  bench::BenchWindow bench(dir, 1);
  if (!bench.IsOpen()) {
    state.SkipWithError(bench.GetError().c_str());
    return;
  }
  Engine& engine = bench.GetEngine();
  GameWindow& window = bench.GetWindow();
  struct Cost {
    Series wall;
    double cpuMs = 0.0;
    RenderStats stats;
  };
  Cost costs[2];
  const int rounds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      if (auto loadError = engine.LoadSceneNow(k == 0 ? "City1" : "City16")) {
        state.SkipWithError(loadError->c_str());
        return;
      }
      engine.Frame(1.0f / 60.0f);
      for (int round = -5; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuMs();
        window.DrawAndPresent(LoadedScenes(engine));
        if (round < 0) continue;
        costs[k].wall.ms.push_back(Since(start));
        costs[k].cpuMs += ProcessCpuMs() - cpu;
        costs[k].stats = window.GetRenderer().GetStats();
      }
    }
  }
  std::filesystem::remove_all(dir);
  const double wallRatio = costs[1].wall.Median() / costs[0].wall.Median();
  const double cpuRatio = costs[1].cpuMs / costs[0].cpuMs;
  state.counters["x16_per_x1"] = wallRatio;
  state.counters["x16_per_x1_cpu"] = cpuRatio;
  std::printf("\nThe city once and 16 times, seen from the start of Level1 (%d rounds)\n", rounds);
  for (int k = 0; k < 2; ++k) {
    std::printf("  %-4s median %7.2f ms, CPU %7.2f ms per frame, %d draw calls, %d meshes drawn, %d culled\n",
                k == 0 ? "1x" : "16x", costs[k].wall.Median(), costs[k].cpuMs / rounds, costs[k].stats.drawCalls,
                costs[k].stats.meshesDrawn, costs[k].stats.meshesCulled);
  }
  std::printf("  16x / 1x: %.2f (CPU %.2f); aim <= 16\n", wallRatio, cpuRatio);
}
BENCHMARK(BM_WindowCityRepeated)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Start-up and memory against a bare window -------------------------------------------------------

struct ChildRun {
  double firstLineMs = 0.0;
  long peakKb = 0;
  int exitCode = -1;
};

// Runs a program; times the start to its first line of output, and reads its peak memory.
ChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  ChildRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    std::freopen("/dev/null", "w", stderr);
    for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  char c = 0;
  bool first = true;
  while (::read(fds[0], &c, 1) == 1) {
    if (c == '\n' && first) {
      run.firstLineMs = Since(start);
      first = false;
    }
  }
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.peakKb = usage.ru_maxrss;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void BM_WindowStartupAndMemory(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::filesystem::path gameExe = self.parent_path() / "coachline";
  const auto dir = std::filesystem::temp_directory_path() / ("coachline-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  constexpr int kFrames = 120;
  // The game as a player starts it: the splash's first frame, then the main menu for a second
  // (the memory peak is that of the windowed main menu). The time to the first frame is taken
  // from more, shorter runs that end after it: the machine's load makes single starts vary.
  std::ofstream(dir / "script.txt") << "frames 1\nuntil-scene MainMenu 10\nframes 60\n";
  std::ofstream(dir / "start.txt") << "frames 1\n";
  const std::string sceneName = "Splash, then MainMenu";
  constexpr int kStartsPerRun = 3;

  Series gameStart, emptyStart, triangleStart;
  std::vector<long> gamePeak, emptyPeak, trianglePeak;
  const auto game = [&](const char* script) {
    return RunChild(
        {gameExe.string(), "--prefs", (dir / "prefs.json").string(), "--script", (dir / script).string(), "--no-vsync"},
        {"SDL_AUDIODRIVER=dummy"});
  };
  const auto empty = [&] {
    return RunChild({self.string()}, {"COACHLINE_EMPTY_WINDOW_FRAMES=" + std::to_string(kFrames)});
  };
  const auto triangle = [&] {
    return RunChild({self.string()},
                    {"COACHLINE_EMPTY_WINDOW_FRAMES=" + std::to_string(kFrames), "COACHLINE_EMPTY_WINDOW_TRIANGLE=1"});
  };
  bool failed = false;
  for (auto _ : state) {
    for (int i = 0; i < static_cast<int>(state.range(0)) && !failed; ++i) {
      // In turn, so that the machine's load falls on all alike.
      for (int k = 0; k < kStartsPerRun && !failed; ++k) {
        const ChildRun g = game("start.txt"), e = empty(), t = triangle();
        failed = g.exitCode != 0 || e.exitCode != 0 || t.exitCode != 0;
        gameStart.ms.push_back(g.firstLineMs);
        emptyStart.ms.push_back(e.firstLineMs);
        triangleStart.ms.push_back(t.firstLineMs);
      }
      const ChildRun g = game("script.txt"), e = empty(), t = triangle();
      failed = failed || g.exitCode != 0 || e.exitCode != 0 || t.exitCode != 0;
      gamePeak.push_back(g.peakKb);
      emptyPeak.push_back(e.peakKb);
      trianglePeak.push_back(t.peakKb);
    }
  }
  if (failed) {
    state.SkipWithError("a windowed run failed");
    gamePeak.clear();
  }
  std::filesystem::remove_all(dir);
  if (gamePeak.empty()) return;
  std::sort(gamePeak.begin(), gamePeak.end());
  std::sort(emptyPeak.begin(), emptyPeak.end());
  std::sort(trianglePeak.begin(), trianglePeak.end());
  const double gameMb = static_cast<double>(gamePeak[gamePeak.size() / 2]) / 1024.0;
  const double emptyMb = static_cast<double>(emptyPeak[emptyPeak.size() / 2]) / 1024.0;
  const double triangleMb = static_cast<double>(trianglePeak[trianglePeak.size() / 2]) / 1024.0;
  state.counters["first_frame_ms"] = gameStart.Median();
  state.counters["empty_first_frame_ms"] = emptyStart.Median();
  state.counters["first_frame_ratio"] = gameStart.Median() / emptyStart.Median();
  state.counters["peak_mb"] = gameMb;
  state.counters["empty_peak_mb"] = emptyMb;
  state.counters["peak_ratio"] = gameMb / emptyMb;
  std::printf(
      "\nStart to first presented frame (median of %zu runs): %s %.1f ms, bare SDL window %.1f ms: %.2f x (aim <= "
      "1.2)\n",
      gameStart.ms.size(), sceneName.c_str(), gameStart.Median(), emptyStart.Median(),
      gameStart.Median() / emptyStart.Median());
  std::printf(
      "Peak memory (median of %zu runs): %s %.1f MB, bare SDL window over %d frames %.1f MB: %.2f x (aim <= 1.3)\n",
      gamePeak.size(), sceneName.c_str(), gameMb, kFrames, emptyMb, gameMb / emptyMb);
  std::printf(
      "For scale, a bare window that draws one flat triangle: first frame %.1f ms (%.2f x the bare one), "
      "peak %.1f MB (%.2f x); the game against it: %.2f x time, %.2f x memory\n",
      triangleStart.Median(), triangleStart.Median() / emptyStart.Median(), triangleMb, triangleMb / emptyMb,
      gameStart.Median() / triangleStart.Median(), gameMb / triangleMb);
}

}  // namespace
}  // namespace engine
