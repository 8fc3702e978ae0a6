// One physics step of a play scene with bus 1 driving: our whole step (changes picked up, the
// vehicle's inputs and speed published, the simulation, poses written back, wheels moved, events
// told) against the simulation's own step of the very same bodies. The ratio of the two is the
// cost of our layer. Measured on the driving test ground (bus circling at full throttle) and on
// the city levels (the test driver at the wheel).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "PlayScenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/save/Preferences.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {
namespace {

constexpr float kStep = Clock::kFixedStep;

/// A play scene with bus 1 under way (30 s of frames of one physics step each).
struct DrivingScene {
  explicit DrivingScene(const std::string& name) {
    Log::SetEcho(false);
    EngineConfig config;
    config.assetsDir = COACHLINE_ASSETS_DIR;
    config.seed = 7;
    engine = std::make_unique<Engine>(config);
    run = std::make_unique<bench::DrivingRun>(*engine, name, kStep, 30.0f);
    scene = engine->GetActiveScene();
    vehicle = run->GetBus();
    world = &scene->GetSystem<PhysicsWorld>();
  }
  bool Ready(benchmark::State& state) const {
    if (!run->GetError().empty() || vehicle == nullptr) {
      state.SkipWithError(("cannot drive in the scene: " + run->GetError()).c_str());
      return false;
    }
    return true;
  }
  /// One engine frame (untimed): the driver at the wheel corrects the course.
  void Steer() const { engine->Frame(kStep); }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<bench::DrivingRun> run;
  Scene* scene = nullptr;
  VehicleController* vehicle = nullptr;
  PhysicsWorld* world = nullptr;
};

// Our physics step of the scene: what the engine runs after every FixedUpdate.
void BM_PhysicsStep(benchmark::State& state, const char* name) {
  DrivingScene s(name);
  if (!s.Ready(state)) return;
  int n = 0;
  for (auto _ : state) {
    s.world->PhysicsStep(*s.scene, kStep);
    if (++n % 50 == 0) {
      state.PauseTiming();
      s.Steer();
      state.ResumeTiming();
    }
  }
  state.counters["bodies"] = s.world->GetBodyCount();
  state.counters["colliders"] = s.world->GetColliderCount();
  state.counters["km/h"] = s.vehicle->GetSpeed() * 3.6f;
}
BENCHMARK_CAPTURE(BM_PhysicsStep, DrivingTest, "DrivingTest");
BENCHMARK_CAPTURE(BM_PhysicsStep, Level1, "Level1");
BENCHMARK_CAPTURE(BM_PhysicsStep, CityStuntMode, "CityStuntMode");

// Bullet alone stepping the same bodies (the raycast vehicle included, its engine force and
// steering as our step last set them). Every 50 steps, untimed, an engine frame keeps the bus
// under control, so both benchmarks measure the same drive.
void BM_BulletStepSameBodies(benchmark::State& state, const char* name) {
  DrivingScene s(name);
  if (!s.Ready(state)) return;
  int n = 0;
  for (auto _ : state) {
    s.world->StepSimulationOnly(kStep);
    if (++n % 50 == 0) {
      state.PauseTiming();
      s.Steer();
      state.ResumeTiming();
    }
  }
  state.counters["km/h"] = s.vehicle->GetSpeed() * 3.6f;
}
BENCHMARK_CAPTURE(BM_BulletStepSameBodies, DrivingTest, "DrivingTest");
BENCHMARK_CAPTURE(BM_BulletStepSameBodies, Level1, "Level1");
BENCHMARK_CAPTURE(BM_BulletStepSameBodies, CityStuntMode, "CityStuntMode");

// Both, timed in alternating blocks of steps so that the machine's load falls on both alike;
// the counters give each step's time and their ratio. The reported time is that of a block of
// 50 of our steps.
void BM_PhysicsStepOverBulletRatio(benchmark::State& state, const char* name) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBlock = 50;
  DrivingScene s(name);
  if (!s.Ready(state)) return;
  double ours = 0.0, bullet = 0.0;
  int64_t blocks = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) s.world->PhysicsStep(*s.scene, kStep);
    const auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) s.world->StepSimulationOnly(kStep);
    const auto t2 = Clock::now();
    s.Steer();  // back under control before the next block
    const double a = std::chrono::duration<double>(t1 - t0).count();
    ours += a;
    bullet += std::chrono::duration<double>(t2 - t1).count();
    ++blocks;
    state.SetIterationTime(a);
  }
  state.counters["ours_ns"] = 1e9 * ours / static_cast<double>(blocks * kBlock);
  state.counters["bullet_ns"] = 1e9 * bullet / static_cast<double>(blocks * kBlock);
  state.counters["ratio"] = ours / bullet;
  state.counters["colliders"] = s.world->GetColliderCount();
}
BENCHMARK_CAPTURE(BM_PhysicsStepOverBulletRatio, DrivingTest, "DrivingTest")->UseManualTime();
BENCHMARK_CAPTURE(BM_PhysicsStepOverBulletRatio, Level1, "Level1")->UseManualTime();
BENCHMARK_CAPTURE(BM_PhysicsStepOverBulletRatio, CityStuntMode, "CityStuntMode")->UseManualTime();

// For scale: a whole engine frame of the scene with one physics step (FixedUpdate, the step,
// Update and LateUpdate of every component, cameras and the HUD included). The counters say how
// many components the frame holds and how many of them override a per-frame hook.
void BM_EngineFrame(benchmark::State& state, const char* name) {
  DrivingScene s(name);
  if (!s.Ready(state)) return;
  for (auto _ : state) s.engine->Frame(kStep);
  state.counters["components"] = static_cast<double>(s.scene->GetComponents().size());
}
BENCHMARK_CAPTURE(BM_EngineFrame, DrivingTest, "DrivingTest")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineFrame, Level1, "Level1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EngineFrame, CityStuntMode, "CityStuntMode")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
