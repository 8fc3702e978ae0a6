/*
 * Runs a loading panel on frame time: ShowLoading raises `check`, and from then on AdvanceLoading
 * adds to currentAmount until it reaches 100. A derived screen that overrides Update has to call
 * AdvanceLoading itself, or the panel stands still.
 */
#include "menus/LoadingOverlay.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace game {

void LoadingOverlay::ShowLoading() {
  if (Loading != nullptr) Loading->SetActive(true);
  check = true;
}

void LoadingOverlay::AdvanceLoading() {
  if (!check) return;
  // The step that crosses 100 still takes this branch and writes "100%"; the caption is hidden one
  // frame later.
  if (currentAmount < 100.0f) {
    currentAmount += speed * Time::DeltaTime();
    // The last step may carry the count past 100; the label stays within 0% to 100%.
    const int shown = static_cast<int>(std::clamp(currentAmount, 0.0f, 100.0f));
    if (TextIndicator != nullptr) TextIndicator->text = std::to_string(shown) + "%";
  } else if (TextLoading != nullptr) {
    TextLoading->GetGameObject()->SetActive(false);
  }
  // Dividing by 99 fills the bar at 99 percent, just before the label reads 100%.
  if (LoadingBar != nullptr) LoadingBar->SetFillAmount(currentAmount / 99.0f);
}

void LoadingOverlay::Reflect(ClassBuilder<LoadingOverlay>& c) {
  c.COACHLINE_FIELD(LoadingOverlay, Loading)
      .COACHLINE_FIELD(LoadingOverlay, LoadingBar)
      .COACHLINE_FIELD(LoadingOverlay, TextIndicator)
      .COACHLINE_FIELD(LoadingOverlay, TextLoading)
      .COACHLINE_FIELD(LoadingOverlay, currentAmount)
      .COACHLINE_FIELD(LoadingOverlay, speed)
      .COACHLINE_FIELD(LoadingOverlay, check);
}

COACHLINE_COMPONENT(LoadingOverlay);

}  // namespace game
