#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "level/RunRecording.h"
#include "platform/core/EngineService.h"
#include "state/Game.h"

namespace game {

class VehicleStandardInput;

/// Plays a recorded run again (`--replay FILE`): the engine is set to the run's start (the
/// saved progress it began with, kept in memory only, its random numbers and clocks), the
/// run's scene is loaded, and every frame gets the recorded frame time and input while the
/// player's own devices are not heard. When the recorded result frame has run, the replay
/// compares its result, cash and time with the recording and reports one JSON line:
///   {"replay": SCENE, "result": ..., "cash": N, "endFrame": N, "timeLeft": S, "matches": bool,
///    "recorded": {"result": ..., "cash": N, "endFrame": N, "timeLeft": S}}
/// on standard output when it ends the game (`quitAtEnd`), else in the log; a replay that did
/// not end as recorded sets the exit code to 1. One per engine.
class RunReplay : public engine::EngineService {
 public:
  explicit RunReplay(engine::Engine& engine) : engine_(engine) {}

  /// Starts playing `file`; the error (file named) when it cannot.
  std::optional<std::string> Start(const std::filesystem::path& file, bool quitAtEnd);
  /// Starts playing a recording already read.
  std::optional<std::string> Start(RunRecording run, bool quitAtEnd);
  bool IsPlaying() const { return playing_; }
  /// The report once the replay ended; null before.
  const std::optional<engine::Json>& GetReport() const { return report_; }

  void EndFrame(double unscaledTime) override;
  void AfterSceneUnload() override;

  /// Installs the `--replay` hook on an engine.
  static void Install(engine::Engine& engine);

 private:
  float FeedFrame(float dt);
  void End();
  VehicleStandardInput* BusInput();

  engine::Engine& engine_;
  RunRecording run_;
  bool playing_ = false;
  bool quitAtEnd_ = false;
  bool pendingStart_ = false;  // the start is set when the run's scene swaps in
  size_t next_ = 0;            // the recorded frame the next engine frame plays
  float race_ = 0.0f, steer_ = 0.0f;
  bool hasRace_ = false, hasSteer_ = false;
  engine::Ref<VehicleStandardInput> busInput_;
  std::optional<engine::Json> report_;
};

}  // namespace game
