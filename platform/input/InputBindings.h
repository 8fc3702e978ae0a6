#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/input/Input.h"

namespace engine {

/// What a desktop player can do with keys or a gamepad; each acts on the same operation as
/// the matching on-screen control.
enum class InputAction {
  Accelerate,  // the accelerator pedal
  Brake,       // the brake pedal (reverses once stopped)
  SteerLeft,   // the left-turn button / wheel to the left
  SteerRight,  // the right-turn button / wheel to the right
  Nitro,       // the nitro button
  Pause,       // the pause button
  Back,        // the device back key
  Horn,        // the horn button
  CameraView,  // the camera button: the next driving view
  Count
};

/// The buttons and sticks of a game controller that the bindings use (SDL's standard layout).
enum class PadControl {
  A,
  B,
  X,
  Y,
  Start,
  Back,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  LeftTrigger,   // an axis, pressed beyond kTriggerThreshold
  RightTrigger,  // an axis, pressed beyond kTriggerThreshold
  Count
};

struct KeyBinding {
  InputAction action;
  Key key;
};

struct PadBinding {
  InputAction action;
  PadControl control;
};

/// The one table of desktop bindings. Keys: Up/W accelerate, Down/S brake, Left/A and Right/D
/// steer, Shift nitro, P pause, Escape back, H horn, C the next camera view. Pad: right trigger or A accelerates, left trigger
/// or X brakes, the D-pad steers (the left stick steers through Input::GetSteerAxis), a
/// shoulder button fires nitro, Start pauses, B is back.
inline constexpr std::array kKeyBindings = {
    KeyBinding{InputAction::Accelerate, Key::Up},    KeyBinding{InputAction::Accelerate, Key::W},
    KeyBinding{InputAction::Brake, Key::Down},       KeyBinding{InputAction::Brake, Key::S},
    KeyBinding{InputAction::SteerLeft, Key::Left},   KeyBinding{InputAction::SteerLeft, Key::A},
    KeyBinding{InputAction::SteerRight, Key::Right}, KeyBinding{InputAction::SteerRight, Key::D},
    KeyBinding{InputAction::Nitro, Key::LeftShift},  KeyBinding{InputAction::Nitro, Key::RightShift},
    KeyBinding{InputAction::Pause, Key::P},          KeyBinding{InputAction::Back, Key::Escape},
    KeyBinding{InputAction::Horn, Key::H},           KeyBinding{InputAction::CameraView, Key::C},
};

inline constexpr std::array kPadBindings = {
    PadBinding{InputAction::Accelerate, PadControl::RightTrigger},
    PadBinding{InputAction::Accelerate, PadControl::A},
    PadBinding{InputAction::Brake, PadControl::LeftTrigger},
    PadBinding{InputAction::Brake, PadControl::X},
    PadBinding{InputAction::SteerLeft, PadControl::DpadLeft},
    PadBinding{InputAction::SteerRight, PadControl::DpadRight},
    PadBinding{InputAction::Nitro, PadControl::RightShoulder},
    PadBinding{InputAction::Nitro, PadControl::LeftShoulder},
    PadBinding{InputAction::Pause, PadControl::Start},
    PadBinding{InputAction::Back, PadControl::B},
    PadBinding{InputAction::Horn, PadControl::Y},
    PadBinding{InputAction::CameraView, PadControl::Back},
};

/// How far a trigger must be pulled (0..1) to count as pressed.
inline constexpr float kTriggerThreshold = 0.3f;
/// Stick deflection (0..1) below which the steering axis reads 0.
inline constexpr float kStickDeadZone = 0.15f;

/// Reads the bound controls through Input; game components use this instead of raw keys.
class InputBindings {
 public:
  /// Any key bound to the action is held (a pad control counts through its action's key).
  static bool IsHeld(InputAction action);
  /// A bound key went down this frame.
  static bool WentDown(InputAction action);
  /// Steering -1 (full left) .. 1 (full right): the keys give full lock, else the stick.
  static float GetSteering();

  /// The key a pad control of `action` is fed as (its first bound key).
  static Key PrimaryKey(InputAction action);
  /// The action a key is bound to; nothing for an unbound key.
  static std::optional<InputAction> ActionOf(Key key);
  /// Stick position -1..1 to steering, with the dead zone removed and the rest rescaled.
  static float ApplyDeadZone(float stick);
  static std::string_view ActionName(InputAction action);
};

}  // namespace engine
