#include "level/RunRecorder.h"

#include <chrono>
#include <utility>

#include "controls/VehicleStandardInput.h"
#include "level/GameplayScript.h"
#include "level/GhostBus.h"
#include "platform/save/PreferenceStore.h"
#include "platform/ui/UiEvents.h"
#include "state/GameSettings.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {
namespace {

constexpr const char* kLastRunFile = "last.json";

std::string BestFileName(const std::string& scene) {
  return scene + ".best.json";
}

// A faster win is better; of two equally fast, the one that ended on an earlier frame.
bool IsBetter(const RunRecording& run, const RunRecording* than) {
  if (run.result != "won") return false;
  if (than == nullptr || than->result != "won") return true;
  if (run.runTime != than->runTime) return run.runTime < than->runTime;
  return run.endFrame < than->endFrame;
}

// The poses a ghost needs to follow `full` within kPathTolerance at every frame: a pose is left
// out when the line between the poses kept around it passes that close to it and to every pose
// between (so a bus set down in a bay, which jumps, keeps the poses on both sides of the jump).
std::vector<RecordedPose> ThinPath(const std::vector<RecordedPose>& full) {
  constexpr float kPathTolerance = 0.02f;  // metres
  std::vector<RecordedPose> kept;
  if (full.empty()) return kept;
  kept.push_back(full.front());
  size_t from = 0;
  for (size_t to = 2; to < full.size(); ++to) {
    const RecordedPose& a = full[from];
    const RecordedPose& b = full[to];
    const bool tooLong = b.time - a.time > RunRecording::kPathStep * 5.0f;
    bool fits = !tooLong;
    for (size_t i = from + 1; i < to && fits; ++i) {
      const float span = b.time - a.time;
      const float t = span > 0.0f ? (full[i].time - a.time) / span : 1.0f;
      fits = glm::length(a.position + (b.position - a.position) * t - full[i].position) <= kPathTolerance;
    }
    if (!fits) {
      from = to - 1;
      kept.push_back(full[from]);
    }
  }
  if (full.size() > 1) kept.push_back(full.back());
  return kept;
}

}  // namespace

RunRecorder::RunRecorder(Engine& engine) : engine_(engine) {}

RunRecorder::~RunRecorder() {
  CollectSaves(true);
}

RunRecorder* RunRecorder::Current() {
  return Engine::TryService<RunRecorder>();
}

std::filesystem::path RunRecorder::RunsFolder() const {
  const std::filesystem::path& prefs = engine_.GetConfig().prefsFile;
  if (prefs.empty()) return {};
  return prefs.parent_path() / "runs";
}

std::shared_ptr<const RunRecording> RunRecorder::BestRun(const std::string& scene) {
  if (auto it = best_.find(scene); it != best_.end()) return it->second;
  std::shared_ptr<const RunRecording> found;
  const std::filesystem::path folder = RunsFolder();
  std::error_code error;
  if (!folder.empty() && std::filesystem::exists(folder / BestFileName(scene), error)) {
    std::string message;
    if (auto run = RunRecording::Load(folder / BestFileName(scene), message); run && run->scene == scene) {
      found = std::make_shared<const RunRecording>(std::move(*run));
    } else {
      Log::Error("ghost: " + message);
    }
  }
  best_[scene] = found;
  return found;
}

void RunRecorder::AfterSceneUnload() {
  // The new scene's objects wake up next: what they start from is taken now, whatever the scene.
  recording_.reset();
  start_ = std::make_unique<RunRecording>();
  start_->screenSize = engine_.GetScreenSize();
  start_->progress = Json::parse(Preferences::Store().ToText(), nullptr, false);
  if (start_->progress.is_discarded()) start_->progress = Json::object();
  start_->randomState = engine_.GetRandomState();
  start_->clock = engine_.GetClock();
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    if (Input::GetKey(static_cast<Key>(k))) start_->heldKeys.push_back(k);
  }
  scene_ = nullptr;
}

void RunRecorder::StartRun() {
  Scene* scene = engine_.GetActiveScene();
  scene_ = scene;
  auto start = std::move(start_);
  if (scene == nullptr || start == nullptr || FindObjectOfType<GameplayScript>() == nullptr) return;
  recording_ = std::move(start);
  recording_->scene = scene->GetName();
  started_ = false;
  runTime_ = 0.0f;
  fullPath_.clear();
  lastRace_.reset();
  lastSteer_.reset();
  lastSteerAxis_.reset();
  lastForwardAxis_.reset();
  busInput_ = nullptr;
  beforeFrame_.clear();
  UiEvents::SetListener([this](const PointerEvent& event) { RecordPointer(event); });
  if (GameSettings::IsOn(Setting::Ghost)) {
    if (std::shared_ptr<const RunRecording> best = BestRun(recording_->scene)) GhostBus::Show(*scene, best);
  }
}

void RunRecorder::RecordPointer(const PointerEvent& event) {
  if (recording_ == nullptr) return;
  PointerEvent relative = event;
  const Vec2 screen = engine_.GetScreenSize();
  relative.position = Vec2(event.position.x / screen.x, event.position.y / screen.y);
  if (inFrame_) {
    recording_->frames.back().pointers.push_back(relative);
  } else {
    // Between frames (an automation tap): played again before the next frame's physics.
    beforeFrame_.push_back(relative);
  }
}

VehicleStandardInput* RunRecorder::BusInput() {
  if (busInput_ == nullptr || !busInput_->IsActiveAndEnabled()) busInput_ = FindObjectOfType<VehicleStandardInput>();
  return busInput_;
}

void RunRecorder::BeginFrame() {
  if (engine_.GetActiveScene() != scene_) StartRun();
  if (recording_ == nullptr) return;
  if (recording_->frames.size() >= RunRecording::kMaxFrames) {
    // A level left running for hours (the free mode): not a run anyone plays again.
    recording_.reset();
    UiEvents::SetListener({});
    return;
  }
  inFrame_ = true;
  RecordedFrame& frame = recording_->frames.emplace_back();
  frame.dt = engine_.GetClock().unscaledDeltaTime;
  frame.covered = engine_.IsCovered();
  frame.focusLost = Input::FocusLostThisFrame();
  frame.tapsBefore = std::exchange(beforeFrame_, {});
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const auto key = static_cast<Key>(k);
    const bool down = Input::GetKeyDown(key), up = Input::GetKeyUp(key);
    if (down || up) frame.keys.push_back({k, down, up, Input::GetKey(key)});
  }
  const float steerAxis = Input::GetSteerAxis(), forwardAxis = Input::GetForwardAxis();
  if (lastSteerAxis_ != steerAxis) frame.steerAxis = lastSteerAxis_ = steerAxis;
  if (lastForwardAxis_ != forwardAxis) frame.forwardAxis = lastForwardAxis_ = forwardAxis;
}

void RunRecorder::EndFrame(double /*unscaledTime*/) {
  inFrame_ = false;
  if (!saves_.empty()) CollectSaves(false);
  if (recording_ == nullptr || engine_.GetActiveScene() != scene_) return;
  RecordedFrame& frame = recording_->frames.back();
  VehicleStandardInput* input = BusInput();
  if (input != nullptr) {
    if (lastRace_ != input->MyRaceInput) frame.race = lastRace_ = input->MyRaceInput;
    if (lastSteer_ != input->MySteerInput) frame.steer = lastSteer_ = input->MySteerInput;
  }
  // The path runs on the level's own clock from the moment the objective is confirmed.
  if (GameplayScript::isGameStarted) {
    if (started_) runTime_ += Time::DeltaTime();
    started_ = true;
    VehicleController* vehicle = input != nullptr ? input->target.Get() : nullptr;
    if (vehicle != nullptr) {
      const Transform& bus = vehicle->GetTransform();
      fullPath_.push_back({runTime_, bus.GetPosition(), bus.GetRotation()});
    }
  }
  if (GameplayScript::isGameComplete && GameplayScript::instance != nullptr) Finish(*GameplayScript::instance);
}

void RunRecorder::Finish(const GameplayScript& level) {
  std::shared_ptr<RunRecording> run(recording_.release());
  UiEvents::SetListener({});
  const bool won = level.GameCompleteDialog != nullptr && level.GameCompleteDialog->IsActiveSelf();
  run->result = won ? "won" : "failed";
  run->cash = Preferences::GetInt(keys::kUserCash, 0);
  run->endFrame = static_cast<int>(run->frames.size());
  run->timeLeft = level.GetCurrentTime();
  run->runTime = runTime_;
  run->path = ThinPath(fullPath_);
  fullPath_.clear();
  last_ = run;
  Log::Info("run of " + run->scene + " recorded: " + run->result + " on frame " + std::to_string(run->endFrame));
  // A run played back from a file is not the player's own: it changes nothing kept.
  if (engine_.IsReplaying()) return;
  const std::shared_ptr<const RunRecording> best = BestRun(run->scene);
  const bool better = IsBetter(*run, best.get());
  if (better) best_[run->scene] = run;
  SaveInBackground(run, better);
}

void RunRecorder::SaveInBackground(std::shared_ptr<const RunRecording> run, bool best) {
  const std::filesystem::path folder = RunsFolder();
  if (folder.empty()) return;
  // The file is written beside the game's frames, as the progress is: a slow disk holds none.
  saves_.push_back(std::async(std::launch::async, [run, best, folder] {
    std::string errors;
    if (auto error = run->Save(folder / kLastRunFile)) errors += "cannot save the last run: " + *error + "; ";
    if (best) {
      if (auto error = run->Save(folder / BestFileName(run->scene))) errors += "cannot save the best run: " + *error;
    }
    return errors;
  }));
}

void RunRecorder::CollectSaves(bool wait) {
  for (auto it = saves_.begin(); it != saves_.end();) {
    if (!wait && it->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    // Logged here, on the game's thread, where the log lives.
    if (const std::string errors = it->get(); !errors.empty()) Log::Error(errors);
    it = saves_.erase(it);
  }
}

void RunRecorder::OnShutdown() {
  UiEvents::SetListener({});
  CollectSaves(true);
}

COACHLINE_ENGINE_SERVICE(RunRecorder);

}  // namespace game
