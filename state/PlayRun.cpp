#include "state/PlayRun.h"

using namespace engine;

namespace game {

namespace {

PlayRun* current = nullptr;

/// The values read between runs: the last run's, or the initial ones before the first.
RunValues& Between() {
  static RunValues between;
  return between;
}

}  // namespace

PlayRun::PlayRun(float timeLimit) : timeLeft_(timeLimit), startedAt_(Time::UnscaledTime()) {
  current = this;
}

PlayRun::~PlayRun() {
  if (current != this) return;  // the next scene's run has already taken over
  // Between runs the class-wide names keep the last run's values; a held reference does not
  // outlive its target in any case (it reads null once the scene is gone).
  Between() = values_;
  current = nullptr;
}

PlayRun* PlayRun::Current() {
  return current;
}

RunValues& PlayRun::Values() {
  return current != nullptr ? current->values_ : Between();
}

bool PlayRun::Decide(RunOutcome outcome, LossReason reason) {
  if (outcome == RunOutcome::None) return false;
  if (outcome_ == RunOutcome::None) outcome_ = outcome;
  if (outcome_ != outcome) return false;
  if (outcome == RunOutcome::Lost && lossReason_ == LossReason::Unsaid) lossReason_ = reason;
  return true;
}

const char* PlayRun::Describe(LossReason reason) {
  switch (reason) {
    case LossReason::TimeUp:
      return "Time ran out before you finished.";
    case LossReason::Fell:
      return "The bus fell off the course.";
    case LossReason::Unsaid:
      break;
  }
  return "Better luck next time!";
}

bool PlayRun::OpenResult() {
  if (resultOpen_) return false;
  resultOpen_ = true;
  return true;
}

void PlayRun::Tick(float seconds) {
  if (!IsDecided()) timeLeft_ -= seconds;
}

PlayerActivity PlayRun::GetActivity() const {
  if (IsDecided() || values_.isGameComplete) return PlayerActivity::Finished;
  if (paused_ || values_.isGamePaused) return PlayerActivity::Paused;
  if (ShownDialog() != nullptr) return PlayerActivity::InDialog;
  return onFoot_ ? PlayerActivity::OnFoot : PlayerActivity::Driving;
}

GameObject* PlayRun::ShownDialog() const {
  for (GameObject* dialog : dialogs_) {
    if (dialog != nullptr && dialog->IsActiveInHierarchy()) return dialog;
  }
  return nullptr;
}

void PlayRun::AddDialog(GameObject* dialog) {
  if (dialog == nullptr) return;
  for (GameObject* known : dialogs_) {
    if (known == dialog) return;
  }
  dialogs_.push_back(dialog);
}

bool PlayRun::PlayerDrives() {
  if (current == nullptr) return true;
  const PlayerActivity activity = current->GetActivity();
  return activity != PlayerActivity::Finished && !current->IsOnFoot();
}

bool PlayRun::IsCurrentDecided() {
  return current != nullptr && current->GetActivity() == PlayerActivity::Finished;
}

std::optional<float> PlayRun::StopPrecision() const {
  if (stopPrecision_.empty()) return std::nullopt;
  float sum = 0.0f;
  for (float p : stopPrecision_) sum += p;
  return sum / static_cast<float>(stopPrecision_.size());
}

}  // namespace game
