#pragma once

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/RunRecording.h"
#include "platform/core/EngineService.h"
#include "state/Game.h"

namespace game {

class GameplayScript;
class VehicleStandardInput;

/// Records every run of a level (a scene with a GameplayScript) from the frame its scene loads
/// to the frame its result shows: the start (saved progress, random numbers, clocks), each
/// frame's time and input, the bus's path. A finished run is kept as the last run and, when it
/// is a win faster than the one kept, as the level's best; both are saved beside the progress
/// file in "runs/" ("last.json", "<Scene>.best.json"), written atomically and never into the
/// progress file itself. With the "Ghost" setting on, the next try of a level with a best run
/// shows it as a GhostBus. One per engine.
class RunRecorder : public engine::EngineService {
 public:
  explicit RunRecorder(engine::Engine& engine);
  ~RunRecorder() override;

  /// The live engine's recorder; null without an engine.
  static RunRecorder* Current();

  /// The folder runs are saved in: "runs" beside the progress file; empty when the progress is
  /// kept in memory only (then runs are kept in memory too).
  std::filesystem::path RunsFolder() const;
  /// The best won run of `scene` (from memory, else its file); null when there is none.
  std::shared_ptr<const RunRecording> BestRun(const std::string& scene);
  /// The last finished run of this engine; null before one finished.
  std::shared_ptr<const RunRecording> LastRun() const { return last_; }
  /// True while a run is being recorded.
  bool IsRecording() const { return recording_ != nullptr; }

  void BeginFrame() override;
  void EndFrame(double unscaledTime) override;
  void AfterSceneUnload() override;
  void OnShutdown() override;

 private:
  void StartRun();
  void Finish(const GameplayScript& level);
  void RecordPointer(const engine::PointerEvent& event);
  VehicleStandardInput* BusInput();
  void SaveInBackground(std::shared_ptr<const RunRecording> run, bool best);
  /// Logs the outcome of finished saves; waits for all with `wait`.
  void CollectSaves(bool wait);

  engine::Engine& engine_;
  // The start taken when the last scene swap happened, until its first frame shows what it is.
  std::unique_ptr<RunRecording> start_;
  std::unique_ptr<RunRecording> recording_;
  engine::Scene* scene_ = nullptr;
  bool inFrame_ = false;
  std::vector<engine::PointerEvent> beforeFrame_;  // dispatched between frames (the automation's taps)
  bool started_ = false;                           // the objective was confirmed
  float runTime_ = 0.0f;
  std::vector<RecordedPose> fullPath_;  // the bus at every frame of the run, thinned at its end
  std::optional<float> lastRace_, lastSteer_, lastSteerAxis_, lastForwardAxis_;
  engine::Ref<VehicleStandardInput> busInput_;
  std::shared_ptr<const RunRecording> last_;
  std::map<std::string, std::shared_ptr<const RunRecording>> best_;
  std::vector<std::future<std::string>> saves_;  // each: its errors, empty when saved
};

}  // namespace game
