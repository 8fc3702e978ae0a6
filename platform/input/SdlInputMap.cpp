/*
 * Translates SDL input into the engine's own terms with three stateless functions. A scancode
 * becomes a Key and a controller button becomes a PadControl; both return nothing for a code they
 * do not list, so a caller has to test the result before using it. A window point is scaled to
 * drawable pixels and its y axis is turned from downward to upward.
 */
#include "platform/input/SdlInputMap.h"

#include <SDL.h>

#include <array>
#include <utility>

namespace engine {

std::optional<Key> KeyFromScancode(int sdlScancode) {
  // Several scancodes may share one Key: Escape and the Android back button both give Key::Escape.
  // The array size has to match the number of rows. Too small does not compile, while too large
  // leaves zeroed pairs at the end that would match SDL_SCANCODE_UNKNOWN (0).
  static constexpr std::array<std::pair<SDL_Scancode, Key>, 52> kKeys = {{
      {SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDL_SCANCODE_AC_BACK, Key::Escape},
      {SDL_SCANCODE_RETURN, Key::Return},
      {SDL_SCANCODE_SPACE, Key::Space},
      {SDL_SCANCODE_UP, Key::Up},
      {SDL_SCANCODE_DOWN, Key::Down},
      {SDL_SCANCODE_LEFT, Key::Left},
      {SDL_SCANCODE_RIGHT, Key::Right},
      {SDL_SCANCODE_W, Key::W},
      {SDL_SCANCODE_A, Key::A},
      {SDL_SCANCODE_S, Key::S},
      {SDL_SCANCODE_D, Key::D},
      {SDL_SCANCODE_P, Key::P},
      {SDL_SCANCODE_C, Key::C},
      {SDL_SCANCODE_N, Key::N},
      {SDL_SCANCODE_H, Key::H},
      {SDL_SCANCODE_LSHIFT, Key::LeftShift},
      {SDL_SCANCODE_RSHIFT, Key::RightShift},
      {SDL_SCANCODE_LCTRL, Key::LeftControl},
      {SDL_SCANCODE_RCTRL, Key::RightControl},
      {SDL_SCANCODE_B, Key::B},
      {SDL_SCANCODE_E, Key::E},
      {SDL_SCANCODE_F, Key::F},
      {SDL_SCANCODE_G, Key::G},
      {SDL_SCANCODE_I, Key::I},
      {SDL_SCANCODE_J, Key::J},
      {SDL_SCANCODE_K, Key::K},
      {SDL_SCANCODE_L, Key::L},
      {SDL_SCANCODE_M, Key::M},
      {SDL_SCANCODE_O, Key::O},
      {SDL_SCANCODE_Q, Key::Q},
      {SDL_SCANCODE_R, Key::R},
      {SDL_SCANCODE_T, Key::T},
      {SDL_SCANCODE_U, Key::U},
      {SDL_SCANCODE_V, Key::V},
      {SDL_SCANCODE_X, Key::X},
      {SDL_SCANCODE_Y, Key::Y},
      {SDL_SCANCODE_Z, Key::Z},
      {SDL_SCANCODE_0, Key::Num0},
      {SDL_SCANCODE_1, Key::Num1},
      {SDL_SCANCODE_2, Key::Num2},
      {SDL_SCANCODE_3, Key::Num3},
      {SDL_SCANCODE_4, Key::Num4},
      {SDL_SCANCODE_5, Key::Num5},
      {SDL_SCANCODE_6, Key::Num6},
      {SDL_SCANCODE_7, Key::Num7},
      {SDL_SCANCODE_8, Key::Num8},
      {SDL_SCANCODE_9, Key::Num9},
      {SDL_SCANCODE_TAB, Key::Tab},
      {SDL_SCANCODE_BACKSPACE, Key::Backspace},
      {SDL_SCANCODE_LALT, Key::LeftAlt},
      {SDL_SCANCODE_RALT, Key::RightAlt},
  }};
  // The two function keys are answered before the table is searched, so a row for them in kKeys
  // would have no effect.
  if (sdlScancode == SDL_SCANCODE_F11) return Key::F11;
  if (sdlScancode == SDL_SCANCODE_F12) return Key::F12;
  for (const auto& [scancode, key] : kKeys) {
    if (scancode == sdlScancode) return key;
  }
  return std::nullopt;
}

// LeftTrigger and RightTrigger are not produced here, because SDL reports the triggers as axes and
// not as buttons.
std::optional<PadControl> PadControlFromButton(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadControl::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadControl::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadControl::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadControl::Y;
    case SDL_CONTROLLER_BUTTON_START:
      return PadControl::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadControl::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadControl::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadControl::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadControl::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadControl::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadControl::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadControl::DpadRight;
    default:
      return std::nullopt;
  }
}

// With an 800x600 window on a 1600x1200 drawable the scale is 2, so window point (0, 0) gives x =
// 0.5 * 2 = 1 and y = 1200 - 1 = 1199, near the top left. A window side of zero uses scale 1,
// which avoids a division by zero.
Vec2 WindowPointToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize) {
  const Vec2 scale{windowSize.x > 0.0f ? drawableSize.x / windowSize.x : 1.0f,
                   windowSize.y > 0.0f ? drawableSize.y / windowSize.y : 1.0f};
  // Pixel centres: window pixel row 0 is the top row of the drawable.
  return {(windowPoint.x + 0.5f) * scale.x, drawableSize.y - (windowPoint.y + 0.5f) * scale.y};
}

}  // namespace engine
