#include "level/GameplayScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "ads/AdsController.h"
#include "controls/DesktopControls.h"
#include "controls/SteeringWheel.h"
#include "controls/VehicleStandardInput.h"
#include "level/PauseMenuScript.h"
#include "level/Subtitles.h"
#include "state/ClickSound.h"
#include "state/LevelRecord.h"
#include "state/PrefKeys.h"
#include "state/RunNitro.h"

using namespace engine;

namespace game {

namespace {

// Lets a scene leave out optional buttons and dialogs without each caller checking for null.
void SetActiveIfAny(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

/// The audio source of the active scene object `name`; logs and returns null when none.
AudioSource* NamedSound(std::string_view name) {
  GameObject* object = GameObject::Find(name);
  AudioSource* source = object != nullptr ? object->GetComponent<AudioSource>() : nullptr;
  if (source == nullptr) Log::Error("GameplayScript: no active sound object '" + std::string(name) + "'");
  return source;
}

/// Saved counters stay within a 32-bit int however long a player keeps winning.
int32_t Saturate(int64_t value) {
  // The callers compute in 64 bits, so the sum is still exact when it is cut to the range here.
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

/// The nitro boost of the bus in play; null, said once, when the scene has none.
RunNitro* SceneNitro() {
  auto* nitro = FindObjectOfType<RunNitro>();
  if (nitro == nullptr) Log::ErrorOnce("GameplayScript: no active component VehicleNitro in the scene");
  return nitro;
}

}  // namespace

// Clears the pointer only if it still names this object: the next scene's controller may already
// have put itself there.
GameplayScript::~GameplayScript() {
  // Nothing may reach a controller whose scene is gone.
  if (instance == this) instance = nullptr;
}

float GameplayScript::GetCurrentTime() const {
  return run_ != nullptr ? run_->TimeLeft() : 0.0f;
}

void GameplayScript::SetCurrentTime(float seconds) {
  if (run_ != nullptr) run_->SetTimeLeft(seconds);
}

void GameplayScript::Awake() {
  instance = this;
  // The scene's run begins with the controller: every shared value of the last run is left behind.
  run_ = std::make_unique<PlayRun>(LevelTime);
  if (AdsController::instance != nullptr) AdsController::instance->ShowBannerTL();
}

void GameplayScript::Start() {
  Time::SetTimeScale(1.0f);
  const int mode = Preferences::GetInt(keys::kSelectedMode, 0);
  if (mode == keys::kStuntMode) {
    SetActiveIfAny(nitrobutton, false);
  } else if (mode == keys::kCityMode) {
    SetActiveIfAny(nitrobutton, true);
    if (GameObject* bar = GameObject::Find("nitrobar")) {
      bar->SetActive(false);
    } else {
      Log::Error("GameplayScript: no active object 'nitrobar'");
    }
  }
  isGameStarted = false;
  isGameComplete = false;
  // A finished stunt course must not hold the bus of the next level, stunt course or not.
  PlayRun::Values().stuntFinished = false;
  HideGameButtons();
  SetCurrentTime(LevelTime);
}

void GameplayScript::Update() {
  if (!check || !isGameStarted || run_ == nullptr) return;
  // A decided run keeps its clock where it stopped (a won run cannot run out of time after).
  if (run_->IsDecided()) return;
  if (run_->TimeLeft() > 0.0f && !PauseMenuScript::isGamePaused) {
    run_->Tick(Time::DeltaTime());
    if (TimeText != nullptr) TimeText->text = ToMinuteSeconds(run_->TimeLeft());
    return;
  }
  // Time is up: ShowGameOver sets isGameComplete, so a run is lost only once.
  if (!isGameComplete && run_->TimeLeft() <= 0.0f && !PauseMenuScript::isGamePaused &&
      Decide(RunOutcome::Lost, LossReason::TimeUp)) {
    ShowGameOver();
  }
}

std::string GameplayScript::ToMinuteSeconds(float time) {
  // Whole seconds, cut towards zero; what is below zero (or not a number) shows as none left.
  const double whole = std::trunc(static_cast<double>(time));
  int32_t t = 0;
  // Compared as doubles before the cast, because converting an out-of-range value to an integer is
  // undefined. Not-a-number fails both tests and leaves t at 0.
  if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    t = std::numeric_limits<int32_t>::max();
  } else if (whole > 0.0) {
    t = static_cast<int32_t>(whole);
  }
  const int32_t minutes = t / 60;
  // 125.9 is cut to 125, giving 2 minutes and 5 seconds, shown as "2 : 05" with the padding zero.
  const int32_t seconds = t - 60 * minutes;
  return std::to_string(minutes) + (seconds <= 9 ? " : 0" : " : ") + std::to_string(seconds);
}

void GameplayScript::SetGameButtonActive(size_t index, bool active) {
  // A scene may list fewer buttons than the fixed indices used below; a missing one is skipped.
  if (index < GameButtons.size()) SetActiveIfAny(GameButtons[index], active);
}

void GameplayScript::ShowGameButtons() {
  for (GameObject* button : GameButtons) SetActiveIfAny(button, true);
  // The city mode's unlimited nitro is one of the controls: shown and put away with them.
  if (Preferences::GetInt(keys::kSelectedMode, 0) == keys::kCityMode) SetActiveIfAny(nitrobutton, true);
  const int controls = Preferences::GetInt(keys::kControls, keys::kLeftRightButtons);
  if (controls == keys::kSteeringWheel) {
    SetGameButtonActive(2, true);
    SetGameButtonActive(0, false);
    SetGameButtonActive(1, false);
  } else if (controls == keys::kLeftRightButtons) {
    SetGameButtonActive(0, true);
    SetGameButtonActive(1, true);
    SetGameButtonActive(2, false);
  }
}

void GameplayScript::HideGameButtons() {
  for (GameObject* button : GameButtons) SetActiveIfAny(button, false);
  if (Preferences::GetInt(keys::kSelectedMode, 0) == keys::kCityMode) SetActiveIfAny(nitrobutton, false);
}

bool GameplayScript::Decide(RunOutcome outcome, LossReason reason) {
  if (run_ == nullptr) return true;  // a controller that never woke: as before, no run to guard
  if (!run_->Decide(outcome, reason)) {
    Log::Info(std::string("GameplayScript: the run is already ") +
              (run_->GetOutcome() == RunOutcome::Won ? "won" : "lost") + "; the other result is ignored");
    return false;
  }
  isGameComplete = true;
  ReleaseControls();
  return true;
}

void GameplayScript::ReleaseControls() {
  // A finger or a key still down on a control that the result hides would never be lifted.
  if (auto* keys = FindObjectOfType<DesktopControls>()) keys->ReleaseAll();
  if (auto* input = FindObjectOfType<VehicleStandardInput>()) {
    input->SetRaceInput(0.0f);
    if (!PlayRun::Values().stuntFinished) input->SetSteerInput(0.0f);
    input->myhandbrakeinput = 0.0f;
  }
  if (auto* wheel = FindObjectOfType<SteeringWheel>()) wheel->wheelBeingHeld = false;
  if (auto* nitro = FindObjectOfType<RunNitro>()) nitro->NitroButtonClickedUp1();
  if (nitrobuttonsound != nullptr) nitrobuttonsound->Stop();
}

void GameplayScript::ShowGameComplete() {
  if (!Decide(RunOutcome::Won) || (run_ != nullptr && !run_->OpenResult())) return;
  SetActiveIfAny(completeText, false);
  const int32_t totalLevels = Preferences::GetInt(keys::kTotalLevels, 1);
  const int32_t level = Preferences::GetInt(keys::kCurrentLevel, 1);
  const int32_t cash = Preferences::GetInt(keys::kUserCash, 0);
  // 500 per level, and the dialog shows what is paid.
  const int32_t reward = Saturate(int64_t{500} * level);
  if (RewardText != nullptr) RewardText->text = std::to_string(reward);
  Preferences::SetInt(keys::kUserCash, Saturate(int64_t{cash} + int64_t{reward}));
  if (level == totalLevels) Preferences::SetInt(keys::kTotalLevels, Saturate(int64_t{totalLevels} + 1));
  RecordWin(level);
  isGameComplete = true;
  HideGameButtons();
  SetActiveIfAny(GameCompleteDialog, true);
  if (AudioSource* music = NamedSound("GPSound")) music->Stop();
  if (AudioSource* jingle = NamedSound("LevelCompleteSound")) jingle->Play();
  Subtitles::Say("[VICTORY JINGLE]");
}

void GameplayScript::RecordWin(int level) {
  // Only the numbered levels keep a record; the city mode plays whatever level was current.
  Scene* scene = GetGameObject()->GetScene();
  if (run_ == nullptr || scene == nullptr || scene->GetName() != "Level" + std::to_string(level)) return;
  std::optional<float> timeShareLeft;
  std::optional<float> seconds;
  if (check && LevelTime > 0.0f) {
    timeShareLeft = std::clamp(run_->TimeLeft() / LevelTime, 0.0f, 1.0f);
    seconds = std::max(0.0f, LevelTime - run_->TimeLeft());
  }
  LevelRecord::SaveWin(level, LevelRecord::Stars(timeShareLeft, run_->StopPrecision()), seconds);
}

void GameplayScript::ShowGameOver() {
  if (!Decide(RunOutcome::Lost) || (run_ != nullptr && !run_->OpenResult())) return;
  HideGameButtons();
  if (FailReasonText != nullptr) {
    FailReasonText->text = PlayRun::Describe(run_ != nullptr ? run_->GetLossReason() : LossReason::Unsaid);
  }
  SetActiveIfAny(GameFailDialog, true);
  if (AudioSource* music = NamedSound("GPSound")) music->Stop();
  if (AudioSource* jingle = NamedSound("LevelFailsound")) jingle->Play();
  Subtitles::Say("[FAILURE JINGLE]");
}

void GameplayScript::ShowAdGameComplete() {
  // Decided now: what happens in the 1.5 s before the dialog (a fall, the clock) cannot undo it.
  if (Decide(RunOutcome::Won)) Invoke("ShowGameComplete", kResultDelay);
}

void GameplayScript::ShowAdGamefail() {
  LoseAfterDelay(LossReason::Unsaid);
}

void GameplayScript::LoseAfterDelay(LossReason reason) {
  if (Decide(RunOutcome::Lost, reason)) Invoke("ShowGameOver", kResultDelay);
}

void GameplayScript::pausebuttonclicked() {
  PlayClickSound();
  Application::SetListenerVolume(0.0f);
  HideGameButtons();
  if (run_ != nullptr) run_->SetPaused(true);
  // The frozen clock holds the countdown; the pause menu's flag is left alone.
  Time::SetTimeScale(0.0f);
  SetActiveIfAny(pausedialouge, true);
}

void GameplayScript::ShowAd() {
  if (AdsController::instance != nullptr) AdsController::instance->ShowIntertestial();
}

void GameplayScript::NitroButtonClickedDown() {
  if (RunNitro* nitro = SceneNitro()) nitro->NitroButtonClickedDown1();
  if (nitrobuttonsound != nullptr) nitrobuttonsound->Play();
}

void GameplayScript::NitroButtonClickedUp() {
  if (RunNitro* nitro = SceneNitro()) nitro->NitroButtonClickedUp1();
  if (nitrobuttonsound != nullptr) nitrobuttonsound->Stop();
}

void GameplayScript::Reflect(ClassBuilder<GameplayScript>& c) {
  c.COACHLINE_FIELD(GameplayScript, GameButtons)
      .COACHLINE_FIELD(GameplayScript, TimeText)
      .COACHLINE_FIELD(GameplayScript, LevelTime)
      .Property("currentTime", &GameplayScript::GetCurrentTime, &GameplayScript::SetCurrentTime)
      .COACHLINE_FIELD(GameplayScript, GameCompleteDialog)
      .COACHLINE_FIELD(GameplayScript, GameFailDialog)
      .COACHLINE_FIELD(GameplayScript, RewardText)
      .COACHLINE_FIELD(GameplayScript, FailReasonText)
      .COACHLINE_FIELD(GameplayScript, completeText)
      .COACHLINE_FIELD(GameplayScript, pausedialouge)
      .COACHLINE_FIELD(GameplayScript, nitrobutton)
      .COACHLINE_FIELD(GameplayScript, resetbutton)
      .COACHLINE_FIELD(GameplayScript, check)
      .COACHLINE_FIELD(GameplayScript, nitrobuttonsound)
      .COACHLINE_STATIC_FIELD(GameplayScript, instance)
      .COACHLINE_STATIC_FIELD(GameplayScript, isGameStarted)
      .COACHLINE_STATIC_FIELD(GameplayScript, isGameComplete)
      .COACHLINE_OP(GameplayScript, ShowGameButtons)
      .COACHLINE_OP(GameplayScript, HideGameButtons)
      .COACHLINE_OP(GameplayScript, ShowGameComplete)
      .COACHLINE_OP(GameplayScript, ShowGameOver)
      .COACHLINE_OP(GameplayScript, ShowAdGameComplete)
      .COACHLINE_OP(GameplayScript, ShowAdGamefail)
      .COACHLINE_OP(GameplayScript, pausebuttonclicked)
      .COACHLINE_OP(GameplayScript, ShowAd)
      .COACHLINE_OP(GameplayScript, NitroButtonClickedDown)
      .COACHLINE_OP(GameplayScript, NitroButtonClickedUp);
}

COACHLINE_COMPONENT(GameplayScript);

}  // namespace game
