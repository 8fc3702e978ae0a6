/*
 * Merges keyboard, pad and stick state and tells Input what changed. The setters store the new
 * state and call Apply, which compares it with what was last sent; pad controls are also forwarded
 * directly.
 */
#include "platform/input/DeviceInput.h"

namespace engine {

// Every change goes on to Input as it comes: Input queues it, so a tap shorter than a frame
// still reaches the game.
void DeviceInput::SetKeyboardKey(Key key, bool down) {
  if (key != Key::Count) keyboard_[static_cast<size_t>(key)] = down;
  Apply();
}

void DeviceInput::SetPadControl(PadControl control, bool down) {
  if (control == PadControl::Count) return;
  const auto i = static_cast<size_t>(control);
  // Compared before storing, so a trigger reporting the same state repeatedly is forwarded once.
  if (pad_[i] != down) Input::SetPadControl(control, down);
  pad_[i] = down;
  Apply();
}

void DeviceInput::SetTrigger(PadControl trigger, float pull) {
  // A pull exactly at the threshold counts as released.
  SetPadControl(trigger, pull > kTriggerThreshold);
}

void DeviceInput::SetStick(float x) {
  stick_ = InputBindings::ApplyDeadZone(x);
  Apply();
}

void DeviceInput::SetStickForward(float y) {
  stickForward_ = InputBindings::ApplyDeadZone(y);
  Apply();
}

void DeviceInput::ReleaseAll() {
  keyboard_.fill(false);
  ReleasePad();
}

void DeviceInput::ReleasePad() {
  for (size_t i = 0; i < pad_.size(); ++i) {
    if (pad_[i]) Input::SetPadControl(static_cast<PadControl>(i), false);
  }
  pad_.fill(false);
  stick_ = 0.0f;
  stickForward_ = 0.0f;
  Apply();
}

// Either source is enough: with a key down on the keyboard and its bound pad control also pressed,
// letting go of one keeps the key held.
bool DeviceInput::IsHeld(Key key) const {
  if (keyboard_[static_cast<size_t>(key)]) return true;
  for (const PadBinding& b : kPadBindings) {
    if (pad_[static_cast<size_t>(b.control)] && InputBindings::PrimaryKey(b.action) == key) return true;
  }
  return false;
}

void DeviceInput::Apply() {
  for (size_t i = 0; i < applied_.size(); ++i) {
    const bool held = IsHeld(static_cast<Key>(i));
    if (held == applied_[i]) continue;
    // Recorded so that the next Apply sends nothing for this key until it changes again.
    applied_[i] = held;
    Input::SetKey(static_cast<Key>(i), held);
  }
  if (stick_ != appliedStick_) {
    appliedStick_ = stick_;
    Input::SetSteerAxis(stick_);
  }
  if (stickForward_ != appliedStickForward_) {
    appliedStickForward_ = stickForward_;
    Input::SetForwardAxis(stickForward_);
  }
}

}  // namespace engine
