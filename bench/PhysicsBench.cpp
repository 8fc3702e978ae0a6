// One physics step of the DrivingTest scene with bus 1 driving round in circles at full throttle:
// our whole step (changes picked up, the vehicle's inputs and speed published, the simulation,
// poses written back, wheels moved, events told) against the simulation's own step of the very
// same bodies. The ratio of the two is the cost of our layer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/save/Preferences.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {
namespace {

constexpr float kStep = Clock::kFixedStep;

/// The test ground with bus 1 circling at full throttle, settled into its steady turn.
struct DrivingScene {
  DrivingScene() {
    Log::SetEcho(false);
    EngineConfig config;
    config.assetsDir = COACHLINE_ASSETS_DIR;
    engine = std::make_unique<Engine>(config);
    Preferences::SetInt("SelectedBus", 1);
    engine->LoadSceneNow("DrivingTest");
    scene = engine->GetActiveScene();
    // The controller's inputs are set here; the HUD and the input component stay out of it.
    scene->FindPath("Canvas")->SetActive(false);
    scene->FindPath("VehicleInput")->SetActive(false);
    engine->Frame(kStep);
    vehicle = scene->FindPath("Cars/Bus01")->GetComponent<VehicleController>();
    vehicle->throttleInput = 1.0f;
    vehicle->brakeInput = 0.0f;
    vehicle->steerInput = 0.35f;
    for (int i = 0; i < 1500; ++i) engine->Frame(kStep);
    world = &scene->GetSystem<PhysicsWorld>();
  }
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
  VehicleController* vehicle = nullptr;
  PhysicsWorld* world = nullptr;
};

// Our physics step of the scene: what the engine runs after every FixedUpdate.
void BM_PhysicsStepDrivingScene(benchmark::State& state) {
  DrivingScene s;
  for (auto _ : state) s.world->PhysicsStep(*s.scene, kStep);
  state.counters["bodies"] = s.world->GetBodyCount();
  state.counters["colliders"] = s.world->GetColliderCount();
  state.counters["km/h"] = s.vehicle->GetSpeed() * 3.6f;
}
BENCHMARK(BM_PhysicsStepDrivingScene);

// Bullet alone stepping the same bodies (the raycast vehicle included, its engine force and
// steering as our step last set them). Every 50 steps, untimed, one of our steps keeps the bus
// under control, so both benchmarks measure the same steady turn.
void BM_BulletStepSameBodies(benchmark::State& state) {
  DrivingScene s;
  int n = 0;
  for (auto _ : state) {
    s.world->StepSimulationOnly(kStep);
    if (++n % 50 == 0) {
      state.PauseTiming();
      s.world->PhysicsStep(*s.scene, kStep);
      state.ResumeTiming();
    }
  }
  state.counters["km/h"] = s.vehicle->GetSpeed() * 3.6f;
}
BENCHMARK(BM_BulletStepSameBodies);

// Both, timed in alternating blocks of steps so that the machine's load falls on both alike;
// the counters give each step's time and their ratio. The reported time is that of a block of
// 50 of our steps.
void BM_PhysicsStepOverBulletRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBlock = 50;
  DrivingScene s;
  double ours = 0.0, bullet = 0.0;
  int64_t blocks = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) s.world->PhysicsStep(*s.scene, kStep);
    const auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) s.world->StepSimulationOnly(kStep);
    const auto t2 = Clock::now();
    s.world->PhysicsStep(*s.scene, kStep);  // back under control before the next block
    const double a = std::chrono::duration<double>(t1 - t0).count();
    ours += a;
    bullet += std::chrono::duration<double>(t2 - t1).count();
    ++blocks;
    state.SetIterationTime(a);
  }
  state.counters["ours_ns"] = 1e9 * ours / static_cast<double>(blocks * kBlock);
  state.counters["bullet_ns"] = 1e9 * bullet / static_cast<double>(blocks * kBlock);
  state.counters["ratio"] = ours / bullet;
}
BENCHMARK(BM_PhysicsStepOverBulletRatio)->UseManualTime();

// For scale: a whole engine frame of the scene with one physics step (FixedUpdate, the step,
// Update and LateUpdate of every component, cameras included; the HUD switched off).
void BM_EngineFrameDrivingScene(benchmark::State& state) {
  DrivingScene s;
  for (auto _ : state) s.engine->Frame(kStep);
}
BENCHMARK(BM_EngineFrameDrivingScene);

}  // namespace
}  // namespace engine
