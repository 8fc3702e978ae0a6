#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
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

struct KeyBinding {
  InputAction action;
  Key key;
};

struct PadBinding {
  InputAction action;
  PadControl control;
};

/// The default desktop bindings (the runtime table starts as, and resets to, these). Keys: Up/W accelerate, Down/S
/// brake, Left/A and Right/D steer, Shift nitro, P pause, Escape back, H horn, C the next camera view. Pad: right
/// trigger or A accelerates, left trigger or X brakes, the D-pad steers (the left stick steers through
/// Input::GetSteerAxis), a shoulder button fires nitro, Start pauses, B is back.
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
/// Default stick deflection (0..1) below which the steering axis reads 0.
inline constexpr float kStickDeadZone = 0.15f;
/// Range of the player's stick dead zone and steering sensitivity (a factor on the stick).
inline constexpr float kMaxStickDeadZone = 0.5f;
inline constexpr float kMinStickSensitivity = 0.5f;
inline constexpr float kMaxStickSensitivity = 2.0f;
/// Keys per action in the runtime table (a main key and a second one).
inline constexpr int kKeySlots = 2;

/// Reads the bound controls through Input; game components use this instead of raw keys.
/// The key table is kept per engine and can be changed at run time (the settings screen);
/// it starts as kKeyBindings. The pad table is fixed.
class InputBindings {
 public:
  /// The live key table, in slot order per action.
  static std::span<const KeyBinding> GetKeyBindings();
  /// The key in slot 0 or 1 of `action`; Key::Count when that slot is empty.
  static Key GetBoundKey(InputAction action, int slot);
  /// Binds `key` to slot `slot` of `action`. A key bound elsewhere moves here and the other
  /// action takes this slot's old key in its place, so no action loses its last key. Returns
  /// false (and changes nothing) for a reserved key (see IsReservedKey), the Back action, a
  /// slot outside 0..kKeySlots-1, or a key that is another action's only one when this slot
  /// was empty (nothing to give it in return).
  static bool Rebind(InputAction action, int slot, Key key);
  /// The key table back to kKeyBindings.
  static void ResetKeys();
  /// Replaces the whole key table of the rebindable actions with `table` (the Back action keeps
  /// Escape), as a saved table is restored: in one step, so no order of the entries matters.
  /// Refused, with the reason in `why` and nothing changed, unless every key is a bindable one
  /// bound once, and every rebindable action has 1 to kKeySlots keys.
  static bool SetKeyTable(std::span<const KeyBinding> table, std::string* why = nullptr);
  /// Escape (the device back key), F11 (fullscreen) and F12 keep their meaning whatever the
  /// table says, so a player can always leave a screen.
  static bool IsReservedKey(Key key);
  /// The stick's dead zone (0..kMaxStickDeadZone) and sensitivity (kMin..kMaxStickSensitivity);
  /// values outside are clamped, a value that is not a number takes the default.
  static void SetStickResponse(float deadZone, float sensitivity);
  static float GetStickDeadZone();
  static float GetStickSensitivity();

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
  /// Stick position -1..1 to steering, with the dead zone removed, the rest rescaled and
  /// multiplied by the sensitivity (full lock at most).
  static float ApplyDeadZone(float stick);
  static std::string_view ActionName(InputAction action);
};

}  // namespace engine
