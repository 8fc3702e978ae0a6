#include "level/HudByState.h"

#include <algorithm>

#include "level/GameplayScript.h"

namespace game {

bool HudByState::ShownIn(Group group, PlayerActivity activity) {
  switch (group) {
    case Group::Bus:
    case Group::Driving:
      return activity == PlayerActivity::Driving;
    case Group::Walking:
      return activity == PlayerActivity::OnFoot;
    case Group::Pause:
      return activity == PlayerActivity::Driving || activity == PlayerActivity::OnFoot;
  }
  return false;
}

namespace {

const Canvas* CanvasOf(GameObject* object) {
  for (GameObject* o = object; o != nullptr; o = o->GetParent()) {
    if (const auto* canvas = o->GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

}  // namespace

bool HudByState::DrawnUnderTheHud(GameObject* dialog) const {
  const Canvas* own = CanvasOf(dialog);
  const Canvas* hud = CanvasOf(pauseButton);
  return own != nullptr && hud != nullptr && own != hud && own->sortingOrder < hud->sortingOrder;
}

PlayerActivity HudByState::ShownFor(const PlayRun& run) const {
  const PlayerActivity activity = run.GetActivity();
  const PlayerActivity underneath = run.IsOnFoot() ? PlayerActivity::OnFoot : PlayerActivity::Driving;
  if (activity == PlayerActivity::Paused) return underneath;
  if (activity == PlayerActivity::InDialog && !DrawnUnderTheHud(run.ShownDialog())) return underneath;
  return activity;
}

void HudByState::Follow(GameObject* object, Group group, PlayerActivity activity) {
  if (object == nullptr) return;
  auto kept = std::find_if(hidden_.begin(), hidden_.end(), [&](const Hidden& h) { return h.object == object; });
  if (!ShownIn(group, activity)) {
    if (!object->IsActiveSelf()) return;
    object->SetActive(false);
    // A button hidden only while a dialog or the pause is up comes back after it; the bus's
    // controls come back when the driver boards; a button meant for the other state does not.
    const bool keep = activity == PlayerActivity::InDialog || group == Group::Bus;
    if (keep && kept == hidden_.end()) hidden_.push_back({object, group});
    return;
  }
  if (kept == hidden_.end()) return;
  hidden_.erase(kept);
  object->SetActive(true);
}

void HudByState::ShowOnFoot() {
  // Leaving the bus hides the driving controls with the pause button and the timer among them;
  // the clock runs on, so both stay.
  if (!GameplayScript::isGameStarted) return;
  if (pauseButton != nullptr && !pauseButton->IsActiveSelf()) pauseButton->SetActive(true);
  GameplayScript* controller = GameplayScript::instance;
  if (timer != nullptr && controller != nullptr && controller->check && !timer->IsActiveSelf()) timer->SetActive(true);
}

void HudByState::LateUpdate() {
  PlayRun* run = PlayRun::Current();
  if (run == nullptr) return;
  const PlayerActivity activity = ShownFor(*run);
  if (activity == PlayerActivity::OnFoot && last_ != PlayerActivity::OnFoot) {
    // What was offered for the bus (a stop, the police check) is no longer the player's to take.
    std::erase_if(hidden_, [](const Hidden& h) { return h.group == Group::Driving; });
  }
  last_ = activity;
  for (GameObject* o : busControls) Follow(o, Group::Bus, activity);
  for (GameObject* o : drivingButtons) Follow(o, Group::Driving, activity);
  for (GameObject* o : walkingButtons) Follow(o, Group::Walking, activity);
  Follow(pauseButton, Group::Pause, activity);
  if (run->GetActivity() == PlayerActivity::OnFoot) ShowOnFoot();
}

void HudByState::Reflect(ClassBuilder<HudByState>& c) {
  c.COACHLINE_FIELD(HudByState, busControls)
      .COACHLINE_FIELD(HudByState, drivingButtons)
      .COACHLINE_FIELD(HudByState, walkingButtons)
      .COACHLINE_FIELD(HudByState, pauseButton)
      .COACHLINE_FIELD(HudByState, timer);
}

COACHLINE_COMPONENT(HudByState);

}  // namespace game
