#include "level/HudByState.h"

#include <algorithm>

#include "level/GameplayScript.h"

using namespace engine;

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

bool HudByState::DrawnOver(GameObject* button, GameObject* dialog) {
  const Canvas* own = CanvasOf(button);
  const Canvas* under = CanvasOf(dialog);
  // On one canvas the dialogs come after the buttons; a later canvas of the same order draws
  // over an earlier one.
  return own != nullptr && under != nullptr && own != under && own->sortingOrder >= under->sortingOrder;
}

PlayerActivity HudByState::ShownFor(const PlayRun& run, GameObject* object) {
  const PlayerActivity activity = run.GetActivity();
  const PlayerActivity underneath = run.IsOnFoot() ? PlayerActivity::OnFoot : PlayerActivity::Driving;
  if (activity == PlayerActivity::Paused) return underneath;
  if (activity == PlayerActivity::InDialog && !DrawnOver(object, run.ShownDialog())) return underneath;
  return activity;
}

void HudByState::Follow(GameObject* object, Group group, const PlayRun& run) {
  if (object == nullptr) return;
  const PlayerActivity activity = ShownFor(run, object);
  auto kept = std::find_if(hidden_.begin(), hidden_.end(), [&](const Hidden& h) { return h.object == object; });
  if (!ShownIn(group, activity)) {
    if (!object->IsActiveSelf()) return;
    object->SetActive(false);
    // A button hidden only while a dialog is up comes back after it; the bus's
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
  if (run->IsOnFoot() && !wasOnFoot_) {
    // What was offered for the bus (a stop, the police check) is no longer the player's to take.
    std::erase_if(hidden_, [](const Hidden& h) { return h.group == Group::Driving; });
  }
  wasOnFoot_ = run->IsOnFoot();
  for (GameObject* o : busControls) Follow(o, Group::Bus, *run);
  for (GameObject* o : drivingButtons) Follow(o, Group::Driving, *run);
  for (GameObject* o : walkingButtons) Follow(o, Group::Walking, *run);
  Follow(pauseButton, Group::Pause, *run);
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
