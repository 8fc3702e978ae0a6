// The play scenes the benchmarks measure, and a bus driving in them: every scene of the build
// list with a bus under "Cars", so levels added to the build are measured without a change here.
// Scenes with a route are driven by the test driver (the objective confirmed as a player does);
// the others by holding full throttle on a steady turn.
#pragma once

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/save/Preferences.h"
#include "platform/vehicle/VehicleController.h"

namespace engine::bench {

/// The bus of a loaded scene: the first child of "Cars" with a vehicle controller (an active one
/// when `active`); null when none.
inline VehicleController* FindBus(Scene& scene, bool active = true) {
  GameObject* cars = scene.FindPath("Cars");
  if (cars == nullptr) return nullptr;
  for (const auto& child : cars->GetChildren()) {
    if (active && !child->IsActiveSelf()) continue;
    if (auto* vehicle = child->GetComponent<VehicleController>()) return vehicle;
  }
  return nullptr;
}

/// The build list's scenes that hold a bus, in build order (loads each once to look); only
/// those named in COACHLINE_BENCH_SCENES (comma-separated) when that is set.
inline std::vector<std::string> PlayScenes(Engine& engine) {
  std::vector<std::string> scenes;
  const char* only = std::getenv("COACHLINE_BENCH_SCENES");
  for (const std::string& name : engine.GetBuildList()) {
    if (only != nullptr && ("," + std::string(only) + ",").find("," + name + ",") == std::string::npos) continue;
    if (engine.LoadSceneNow(name)) continue;
    Scene* scene = engine.GetActiveScene();
    if (scene != nullptr && FindBus(*scene, false) != nullptr) scenes.push_back(name);
  }
  return scenes;
}

/// A play scene loaded in `engine` with bus 1 driving, run for `warmUpSeconds` of frames of
/// `frameTime` so the bus is under way. Keep it alive while frames run (it owns the automation).
class DrivingRun {
 public:
  DrivingRun(Engine& engine, const std::string& scene, float frameTime, float warmUpSeconds)
      : engine_(engine), frameTime_(frameTime) {
    automation_ = std::make_unique<Automation>(
        engine, [this] { engine_.Frame(frameTime_); }, sink_);
    Preferences::SetInt("SelectedBus", 1);
    error_ = engine.LoadSceneNow(scene).value_or("");
    if (!error_.empty()) return;
    Scene* active = engine.GetActiveScene();
    engine.Frame(frameTime);
    if (active->FindPath("Route") != nullptr) {
      Run("autopilot on");
      Run("tap HUD/ObjectiveDialog/Panel/OkButton");
    } else if (VehicleController* vehicle = FindBus(*active)) {
      // No route: the HUD and the input component stay out of it, the controller's inputs are set here.
      if (GameObject* canvas = active->FindPath("Canvas")) canvas->SetActive(false);
      if (GameObject* input = active->FindPath("VehicleInput")) input->SetActive(false);
      vehicle->throttleInput = 1.0f;
      vehicle->brakeInput = 0.0f;
      vehicle->steerInput = 0.35f;
    }
    const int frames = static_cast<int>(warmUpSeconds / frameTime);
    for (int i = 0; i < frames; ++i) engine.Frame(frameTime);
    bus_ = FindBus(*active);
  }

  /// Empty when the scene loaded.
  const std::string& GetError() const { return error_; }
  VehicleController* GetBus() const { return bus_; }

 private:
  void Run(const std::string& line) {
    sink_.str("");
    automation_->RunLine(line);
  }

  Engine& engine_;
  float frameTime_;
  std::ostringstream sink_;
  std::unique_ptr<Automation> automation_;
  std::string error_;
  VehicleController* bus_ = nullptr;
};

}  // namespace engine::bench
