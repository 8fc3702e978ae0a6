#include "controls/DesktopControls.h"

#include "controls/MenuFocus.h"
#include "controls/SteeringWheel.h"
#include "platform/input/InputBindings.h"
#include "state/GameSettings.h"
#include "state/PlayRun.h"

using namespace engine;

namespace game {
namespace {

constexpr std::string_view kResumeOperation = "PauseMenuScript.ResumeButtonClicked";

void Fire(GameObject* control, bool down) {
  if (control == nullptr) return;
  const PointerEvent event{down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, Vec2(0.0f), -1};
  for (EventTrigger* trigger : control->GetComponents<EventTrigger>()) {
    if (down) {
      trigger->OnPointerDown(event);
    } else {
      trigger->OnPointerUp(event);
    }
  }
}

bool IsShown(const GameObject* control) {
  return control != nullptr && control->IsActiveInHierarchy();
}

}  // namespace

void DesktopControls::Follow(Hold& hold, GameObject* control, bool keyHeld) {
  if (keyHeld && !hold.held && IsShown(control)) {
    hold = {control, true};
    Fire(control, true);
  } else if (!keyHeld && hold.held) {
    // A hidden control (the pause dialog is up) cannot hear the release: it is told as soon
    // as it shows again, or the bus would drive on after the pause.
    if (hold.control != nullptr && !hold.control->IsActiveInHierarchy() && !hold.control->IsDestroyed()) return;
    Fire(hold.control, false);
    hold = {};
  }
}

void DesktopControls::TurnWheel(float steering) {
  if (steeringWheel == nullptr || !steeringWheel->IsActiveAndEnabled()) return;
  if (steering == 0.0f) {
    // Released only if keys were turning it; otherwise a finger's grip on the wheel would be
    // broken every frame without key steering.
    if (turningWheel_) steeringWheel->wheelBeingHeld = false;  // the wheel springs back by itself
    turningWheel_ = false;
    return;
  }
  turningWheel_ = true;
  steeringWheel->wheelBeingHeld = true;
  // Half steering with a 200 degree maximum aims at 100 degrees, reached from centre in 0.25 s at
  // 400 degrees per second.
  const float target = steering * steeringWheel->maximumSteeringAngle;
  steeringWheel->wheelAngle =
      MoveTowards(steeringWheel->wheelAngle, target, wheelTurnSpeed * Time::UnscaledDeltaTime());
}

void DesktopControls::LetGo(Hold& hold) {
  if (hold.held) Fire(hold.control, false);
  hold = {};
}

void DesktopControls::ReleaseAll() {
  for (Hold* hold : {&accelerate_, &brake_, &left_, &right_, &nitro_}) LetGo(*hold);
  TurnWheel(0.0f);
  waitForRelease_ = true;
}

void DesktopControls::PauseOrResume() {
  if (IsShown(pauseButton)) {
    if (auto* button = pauseButton->GetComponent<Button>(); button && button->interactable) button->onClick.Invoke();
    return;
  }
  // The same key presses the pause dialog's resume button, as a tap would: only when a tap
  // could reach it (not under the settings panel).
  for (Button* button : MenuFocus::ReachableButtons()) {
    if (button->onClick.OpName() == kResumeOperation) {
      button->onClick.Invoke();
      return;
    }
  }
}

void DesktopControls::Update() {
  if (PlayRun::IsCurrentDecided() && !waitForRelease_) ReleaseAll();
  bool accelerate = InputBindings::IsHeld(InputAction::Accelerate);
  bool brakeHeld = InputBindings::IsHeld(InputAction::Brake);
  float steering = InputBindings::GetSteering();
  bool nitroHeld = InputBindings::IsHeld(InputAction::Nitro);
  if (waitForRelease_) {
    // After the end of a run (or a reset of the keys) nothing presses until every key is up.
    if (accelerate || brakeHeld || steering != 0.0f || nitroHeld || PlayRun::IsCurrentDecided()) {
      accelerate = brakeHeld = nitroHeld = false;
      steering = 0.0f;
    } else {
      waitForRelease_ = false;
    }
  }
  Follow(accelerate_, accelerator, accelerate);
  Follow(brake_, brake, brakeHeld);
  // The buttons scheme steers with the left and right buttons; the wheel scheme with the wheel.
  Follow(left_, leftButton, steering < -0.5f);
  Follow(right_, rightButton, steering > 0.5f);
  if (!IsShown(leftButton) && !IsShown(rightButton)) TurnWheel(steering);
  Follow(nitro_, nitroButton, nitroHeld);
  // Switching to another program pauses the run, as a phone does when a call comes in.
  const bool focusLost = Input::FocusLostThisFrame() && GameSettings::IsOn(Setting::PauseOnFocusLoss);
  if (focusLost && IsShown(pauseButton)) {
    PauseOrResume();
  } else if (InputBindings::WentDown(InputAction::Pause)) {
    PauseOrResume();
  }
}

void DesktopControls::OnDisable() {
  for (Hold* hold : {&accelerate_, &brake_, &left_, &right_, &nitro_}) LetGo(*hold);
  TurnWheel(0.0f);
}

void DesktopControls::Reflect(ClassBuilder<DesktopControls>& c) {
  c.COACHLINE_FIELD(DesktopControls, accelerator)
      .COACHLINE_FIELD(DesktopControls, brake)
      .COACHLINE_FIELD(DesktopControls, leftButton)
      .COACHLINE_FIELD(DesktopControls, rightButton)
      .COACHLINE_FIELD(DesktopControls, steeringWheel)
      .COACHLINE_FIELD(DesktopControls, nitroButton)
      .COACHLINE_FIELD(DesktopControls, pauseButton)
      .COACHLINE_FIELD(DesktopControls, wheelTurnSpeed);
}

COACHLINE_COMPONENT(DesktopControls);

}  // namespace game
