#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Math.h"

namespace engine {

/// Keyboard keys the game and its desktop bindings use. Their numbers are saved (the player's
/// key bindings): new keys go at the end.
enum class Key {
  Escape,  // the device back key
  Return,
  Space,
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  P,
  C,
  N,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  F11,
  H,
  F12,
  // Added later: kept after the first ones, so saved key numbers stay valid.
  B,
  E,
  F,
  G,
  I,
  J,
  K,
  L,
  M,
  O,
  Q,
  R,
  T,
  U,
  V,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Tab,
  Backspace,
  LeftAlt,
  RightAlt,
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

/// The key called `name` ("Escape", "Up", "W", "LeftShift" ...); nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

/// Keyboard and game-controller state as the game reads it. Key changes are fed by the
/// window (or the automation interface) between frames.
class Input {
 public:
  /// Held now.
  static bool GetKey(Key key);
  /// Went down during this frame.
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  /// Went down during this frame and nobody took the press yet: true once, after which
  /// GetKeyDown reads false for the rest of the frame. For the one handler (a dialog on top)
  /// that must be the only one to act on a press.
  static bool TakeKeyDown(Key key);

  /// A game controller's own button, queued like the keys (the pad is also fed as the keys of
  /// its bindings; menus read it as a pad): held now, and went down during this frame.
  static bool GetPad(PadControl control);
  static bool GetPadDown(PadControl control);
  static void SetPadControl(PadControl control, bool down);

  /// Feeds a key change as it happens. Changes are queued and each frame takes the next change
  /// of every key, so a press and release between two frames are seen in two frames (pressed
  /// and held, then released) and none is lost.
  static void SetKey(Key key, bool down);
  /// Steering axis of a game controller's stick, -1..1 (0 without a controller).
  static float GetSteerAxis();
  static void SetSteerAxis(float value);
  /// Forward-back axis of the same stick, -1 (pulled back) .. 1 (pushed forward); walks a
  /// character on foot.
  static float GetForwardAxis();
  static void SetForwardAxis(float value);
  /// While captured (a full-screen ad covers the game) the game reads no keys and no
  /// controller: GetKey, GetKeyDown, GetKeyUp and GetSteerAxis read as nothing held. A release
  /// takes effect at the next frame, so that the key that closed the overlay reaches nobody else.
  static void SetCaptured(bool captured);
  static bool IsCaptured();
  /// This frame's key edge whatever the capture, for the overlay that holds it.
  static bool GetKeyDownWhileCaptured(Key key);

  /// The window lost the keyboard focus (the player switched to another program); seen by
  /// FocusLostThisFrame in the next frame.
  static void NoteFocusLost();
  static bool FocusLostThisFrame();

  /// Called by the engine at the start of each frame: the oldest queued change of each key
  /// becomes this frame's GetKeyDown / GetKeyUp and held state.
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
