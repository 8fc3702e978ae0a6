#pragma once

#include <array>

#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"

namespace engine {

/// The desktop devices merged into Input: keyboard keys, and a game controller whose
/// controls are fed as the key of their action (so a pad's accelerate is the Up key to the
/// game). Every change is passed on as it is set (Input queues it for the frames); only
/// changes are passed on, so keys set by the automation interface stay set. The pad's own
/// buttons also reach Input as pad controls, for menus that read the pad as a pad.
class DeviceInput {
 public:
  void SetKeyboardKey(Key key, bool down);
  void SetPadControl(PadControl control, bool down);
  /// A trigger's pull 0..1; pressed beyond kTriggerThreshold.
  void SetTrigger(PadControl trigger, float pull);
  /// The steering stick -1..1 (the dead zone is taken off here).
  void SetStick(float x);
  /// The same stick's forward-back position -1..1 (forward positive; dead zone taken off here).
  void SetStickForward(float y);
  /// Lets go of everything (focus lost, controller unplugged).
  void ReleaseAll();
  void ReleasePad();

  /// Passes what changed since the last call on to Input (the setters call it themselves).
  void Apply();
  /// The merged state of a key: its keyboard key or a pad control of its action.
  bool IsHeld(Key key) const;

 private:
  std::array<bool, static_cast<size_t>(Key::Count)> keyboard_{};
  std::array<bool, static_cast<size_t>(PadControl::Count)> pad_{};
  std::array<bool, static_cast<size_t>(Key::Count)> applied_{};
  float stick_ = 0.0f;
  float appliedStick_ = 0.0f;
  float stickForward_ = 0.0f;
  float appliedStickForward_ = 0.0f;
};

}  // namespace engine
