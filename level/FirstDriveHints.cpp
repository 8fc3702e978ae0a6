/*
 * Runs a three-step lesson, one check per frame. Update makes sure a bus is being driven, Teach
 * moves the step on and decides whether its hint belongs on screen, and Show applies that to the
 * panel. Finishing saves a flag that Start reads, so a completed lesson starts out as done.
 */
#include "level/FirstDriveHints.h"

#include "level/GameplayScript.h"
#include "platform/vehicle/VehicleController.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {

void FirstDriveHints::Start() {
  step_ = Preferences::GetInt(keys::kFirstDriveHintsDone, 0) == 1 ? kDone : 0;
  Show(nullptr);
}

GameObject* FirstDriveHints::Bus() const {
  GameObject* cars = GameObject::Find("Cars");
  if (cars == nullptr) return nullptr;
  for (const auto& child : cars->GetChildren()) {
    if (child->IsActiveInHierarchy() && child->GetComponent<VehicleController>() != nullptr) return child.get();
  }
  return nullptr;
}

void FirstDriveHints::Update() {
  if (step_ == kDone) return;
  GameObject* bus = Bus();
  // Nothing to teach before the objective is confirmed or behind a result.
  const bool driving = GameplayScript::isGameStarted && !PlayRun::IsCurrentDecided() && bus != nullptr;
  // Teach can move step_ on, so the text is picked after it returns. It returns false on
  // finishing, which keeps kDone from indexing past the three texts.
  if (!driving || !Teach(*bus)) {
    Show(nullptr);
    return;
  }
  const std::string* texts[] = {&pedalsText, &bayText, &turnText};
  Show(texts[step_]);
}

bool FirstDriveHints::Teach(const GameObject& bus) {
  const Vec3 at = bus.GetTransform().GetPosition();
  const auto near = [&](Vec3 place) {
    const Vec3 d = place - at;
    // Compares squares and ignores height: 27 m along x and 36 m along z make exactly 45 m, which
    // is not yet near.
    return d.x * d.x + d.z * d.z < kNear * kNear;
  };
  if (step_ == 0) {
    const auto* vehicle = bus.GetComponent<VehicleController>();
    if (vehicle == nullptr || vehicle->GetSpeed() < kMovingSpeed) return true;
    // Falls through to the next check, so one frame can pass several steps.
    step_ = 1;
  }
  if (step_ == 1) {
    // A missing stop counts as served, so the lesson cannot stick at the bay.
    const bool served = bayStop == nullptr || !bayStop->IsActiveInHierarchy();
    if (!served) return near(bayStop->GetTransform().GetPosition());
    step_ = 2;
  }
  // Distance past the corner along the exit heading, in metres while turnExit has unit length.
  // With exit (0, 0, 1) and the corner at z 100, the lesson ends beyond z 106.
  if (glm::dot(at - turn, turnExit) > kPastTurn) {
    Finish();
    return false;
  }
  return near(turn);
}

void FirstDriveHints::Show(const std::string* text) {
  if (text != nullptr && hintText != nullptr) hintText->text = *text;
  // Called every frame until the lesson is done, so the panel is switched only when its state
  // differs.
  if (hint != nullptr && hint->IsActiveSelf() != (text != nullptr)) hint->SetActive(text != nullptr);
}

void FirstDriveHints::Finish() {
  step_ = kDone;
  Preferences::SetInt(keys::kFirstDriveHintsDone, 1);
  Show(nullptr);
}

void FirstDriveHints::Reflect(ClassBuilder<FirstDriveHints>& c) {
  c.COACHLINE_FIELD(FirstDriveHints, hint)
      .COACHLINE_FIELD(FirstDriveHints, hintText)
      .COACHLINE_FIELD(FirstDriveHints, pedalsText)
      .COACHLINE_FIELD(FirstDriveHints, bayText)
      .COACHLINE_FIELD(FirstDriveHints, turnText)
      .COACHLINE_FIELD(FirstDriveHints, bayStop)
      .COACHLINE_FIELD(FirstDriveHints, turn)
      .COACHLINE_FIELD(FirstDriveHints, turnExit)
      .Field("step", &FirstDriveHints::step_);
}

COACHLINE_COMPONENT(FirstDriveHints);

}  // namespace game
