/*
 * Runs a two-tap confirmation on one countdown: above zero means armed, and the tap handler and
 * the frame update both redraw the caption when that state changes.
 */
#include "state/DeveloperPanel.h"

#include "platform/save/PreferenceStore.h"

using namespace engine;

namespace game {

namespace {
constexpr const char* kIdleCaption = "WIPE PROGRESS";
constexpr const char* kArmedCaption = "TAP AGAIN TO WIPE";
}  // namespace

void DeveloperPanel::Update() {
  if (armedFor_ <= 0.0f) return;
  // Unscaled time lets the confirmation run out even while the game's time scale is zero.
  armedFor_ -= Time::UnscaledDeltaTime();
  if (armedFor_ <= 0.0f) {
    armedFor_ = 0.0f;
    ShowLabel();
  }
}

void DeveloperPanel::WipePreferences() {
  if (armedFor_ <= 0.0f) {
    armedFor_ = kConfirmSeconds;
    ShowLabel();
    return;
  }
  // Disarmed before the wipe, so a third tap arms again instead of wiping a second time.
  armedFor_ = 0.0f;
  Preferences::DeleteAll();
  // Written now: a wipe that a crash could undo would only confuse.
  Preferences::Store().Flush();
  Log::Info("Preferences wiped");
  ShowLabel();
}

void DeveloperPanel::ShowLabel() {
  if (wipeLabel != nullptr) wipeLabel->text = armedFor_ > 0.0f ? kArmedCaption : kIdleCaption;
}

void DeveloperPanel::Reflect(ClassBuilder<DeveloperPanel>& c) {
  c.COACHLINE_FIELD(DeveloperPanel, wipeLabel).COACHLINE_OP(DeveloperPanel, WipePreferences);
}

COACHLINE_COMPONENT(DeveloperPanel);

}  // namespace game
