/*
 * Puts a recorded run back through the live engine and checks that it ends the same way. Start
 * loads the run's scene at once, and during that load AfterSceneUnload applies the recorded
 * progress, random state, clocks and held keys. From then on FeedFrame supplies the time and input
 * as a frame begins and EndFrame overwrites the bus's pedal and steering values as it ends. Both
 * share next_: FeedFrame advances it, so EndFrame finds the current frame at next_ - 1. End
 * detaches the feed and writes the report.
 */
#include "level/RunReplay.h"

#include <iostream>
#include <utility>

#include "controls/VehicleStandardInput.h"
#include "level/GameplayScript.h"
#include "platform/save/PreferenceStore.h"
#include "platform/ui/UiEvents.h"
#include "state/GameSettings.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {
namespace {

// Turns screen fractions back into pixels: (0.5, 0.25) on a 1280 x 720 screen becomes (640, 180).
PointerEvent OnScreen(PointerEvent event, Vec2 screen) {
  event.position = Vec2(event.position.x * screen.x, event.position.y * screen.y);
  return event;
}

}  // namespace

std::optional<std::string> RunReplay::Start(const std::filesystem::path& file, bool quitAtEnd) {
  std::string error;
  std::optional<RunRecording> run = RunRecording::Load(file, error);
  if (!run) return error;
  return Start(std::move(*run), quitAtEnd);
}

std::optional<std::string> RunReplay::Start(RunRecording run, bool quitAtEnd) {
  if (run.frames.empty()) return "the recorded run has no frames";
  run_ = std::move(run);
  quitAtEnd_ = quitAtEnd;
  // Must be set before the load, because AfterSceneUnload does nothing without it and clears it
  // once the start has been applied.
  pendingStart_ = true;
  if (auto error = engine_.LoadSceneNow(run_.scene)) {
    pendingStart_ = false;
    return "cannot load the run's scene: " + *error;
  }
  // Still set after a load that succeeded, so the recorded progress or random state was not
  // applied and the run would not play the same.
  if (pendingStart_) {
    pendingStart_ = false;
    return "the run's start could not be set";
  }
  // Left over values from an earlier replay would otherwise steer this one. With next_ at 0,
  // EndFrame waits until FeedFrame has handed out a frame.
  next_ = 0;
  hasRace_ = hasSteer_ = false;
  busInput_ = nullptr;
  report_.reset();
  playing_ = true;
  engine_.frameFeed = [this](float dt) { return FeedFrame(dt); };
  Log::Info("replaying a run of " + run_.scene + " (" + std::to_string(run_.frames.size()) + " frames)");
  return std::nullopt;
}

void RunReplay::AfterSceneUnload() {
  if (!pendingStart_) return;
  // Set where the recorder took it: after the old scene went, before the new one wakes.
  if (Preferences::Store().LoadText(run_.progress.dump()) == PreferenceStore::OpenResult::kSetAside ||
      !engine_.SetRandomState(run_.randomState)) {
    return;
  }
  pendingStart_ = false;
  // Read again only after the recorded progress is in the store, so the settings are those the run
  // was played with.
  GameSettings::Load();
  Clock& clock = engine_.GetClock();
  clock.time = run_.clock.time;
  clock.unscaledTime = run_.clock.unscaledTime;
  clock.fixedTime = run_.clock.fixedTime;
  clock.timeScale = run_.clock.timeScale;
  clock.frameCount = run_.clock.frameCount;
  // The window keeps its own size: the recorded touches are placed by their share of the screen.
  if (engine_.GetConfig().headless) engine_.SetScreenSize(run_.screenSize);
  Input::Reset();
  for (int key : run_.heldKeys) Input::SetKey(static_cast<Key>(key), true);
  Input::BeginFrame();  // held, not pressed, when the first frame begins
}

// Once the recording is used up, or when nothing is playing, the real frame time passes through
// unchanged.
float RunReplay::FeedFrame(float dt) {
  if (!playing_ || next_ >= run_.frames.size()) return dt;
  const RecordedFrame& f = run_.frames[next_++];
  engine_.SetCovered(f.covered);
  for (const RecordedFrame::KeyEdge& k : f.keys) {
    const auto key = static_cast<Key>(k.key);
    // With both edges in one frame, the final state gives their order: a tap (held false) is sent
    // as down then up, a release and new press (held true) as up then down.
    if (k.down && k.up) {
      Input::SetKey(key, !k.held);
      Input::SetKey(key, k.held);
    } else {
      Input::SetKey(key, k.down);
    }
  }
  if (f.steerAxis) Input::SetSteerAxis(*f.steerAxis);
  if (f.forwardAxis) Input::SetForwardAxis(*f.forwardAxis);
  if (f.focusLost) Input::NoteFocusLost();
  const Vec2 screen = engine_.GetScreenSize();
  if (!f.tapsBefore.empty()) {
    // These taps are dispatched at once instead of queued, so components still waiting to start
    // must be started before they arrive.
    engine_.StartPendingComponents();
    for (const PointerEvent& e : f.tapsBefore) UiEvents::Dispatch(OnScreen(e, screen));
  }
  for (const PointerEvent& e : f.pointers) engine_.QueuePointer(OnScreen(e, screen));
  return f.dt;
}

VehicleStandardInput* RunReplay::BusInput() {
  // The cached input is looked up again when it is gone or inactive.
  if (busInput_ == nullptr || !busInput_->IsActiveAndEnabled()) busInput_ = FindObjectOfType<VehicleStandardInput>();
  return busInput_;
}

void RunReplay::EndFrame(double /*unscaledTime*/) {
  if (!playing_ || next_ == 0) return;
  const RecordedFrame& f = run_.frames[next_ - 1];
  // The bus takes the recorded pedal and steering values, whoever sent them in the original
  // (the player's HUD sends the same again from the same touches; the test driver is not here).
  if (VehicleStandardInput* input = BusInput()) {
    // A value is recorded only when it changed, so the last one is kept and written again every
    // frame. With race 1 at frame 10 and 0 at frame 40, frames 10 to 39 all get 1.
    if (f.race) input->SetRaceInput(race_ = *f.race), hasRace_ = true;
    if (f.steer) input->SetSteerInput(steer_ = *f.steer), hasSteer_ = true;
    if (hasRace_) input->MyRaceInput = race_;
    if (hasSteer_) input->MySteerInput = steer_;
  }
  if (GameplayScript::isGameComplete || next_ >= run_.frames.size()) End();
}

void RunReplay::End() {
  playing_ = false;
  engine_.frameFeed = nullptr;
  const GameplayScript* level = GameplayScript::instance;
  std::string result = "unfinished";
  if (GameplayScript::isGameComplete && level != nullptr) {
    result = level->GameCompleteDialog != nullptr && level->GameCompleteDialog->IsActiveSelf() ? "won" : "failed";
  }
  const int cash = Preferences::GetInt(keys::kUserCash, 0);
  // next_ has already moved past the current frame, so it equals that frame's number counted from
  // 1.
  const int endFrame = static_cast<int>(next_);
  const float timeLeft = level != nullptr ? level->GetCurrentTime() : 0.0f;
  // The times are compared exactly, with no tolerance: a deterministic replay has to reach the
  // same float, and the smallest drift counts as a mismatch.
  const bool matches =
      result == run_.result && cash == run_.cash && endFrame == run_.endFrame && timeLeft == run_.timeLeft;
  report_ =
      Json{{"replay", run_.scene},
           {"result", result},
           {"cash", cash},
           {"endFrame", endFrame},
           {"timeLeft", timeLeft},
           {"matches", matches},
           {"recorded",
            {{"result", run_.result}, {"cash", run_.cash}, {"endFrame", run_.endFrame}, {"timeLeft", run_.timeLeft}}}};
  if (!matches) {
    engine_.exitCode = 1;
    Log::Error("the replay did not end as recorded: " + report_->dump());
  } else {
    Log::Info("replay ended as recorded: " + report_->dump());
  }
  if (quitAtEnd_) {
    std::cout << report_->dump() << std::endl;
    engine_.Quit();
  }
}

void RunReplay::Install(Engine& engine) {
  engine.replay = [](const std::filesystem::path& file, bool quitAtEnd) -> std::optional<std::string> {
    // Looked up when a replay is asked for, not when the hook is installed.
    RunReplay* replay = Engine::TryService<RunReplay>();
    if (replay == nullptr) return "no replay player";
    return replay->Start(file, quitAtEnd);
  };
}

COACHLINE_ENGINE_SERVICE(RunReplay);

namespace {
// Every engine can play a recorded run; nothing happens until one is asked for.
[[maybe_unused]] const bool kReplayInstalled = [] {
  Engine::AddCreatedHook([](Engine& engine) { RunReplay::Install(engine); });
  return true;
}();
}  // namespace

}  // namespace game
