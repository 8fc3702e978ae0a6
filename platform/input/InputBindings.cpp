#include "platform/input/InputBindings.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool InputBindings::IsHeld(InputAction action) {
  return std::any_of(kKeyBindings.begin(), kKeyBindings.end(),
                     [action](const KeyBinding& b) { return b.action == action && Input::GetKey(b.key); });
}

bool InputBindings::WentDown(InputAction action) {
  return std::any_of(kKeyBindings.begin(), kKeyBindings.end(),
                     [action](const KeyBinding& b) { return b.action == action && Input::GetKeyDown(b.key); });
}

float InputBindings::GetSteering() {
  const bool left = IsHeld(InputAction::SteerLeft), right = IsHeld(InputAction::SteerRight);
  if (left != right) return right ? 1.0f : -1.0f;
  return Input::GetSteerAxis();
}

Key InputBindings::PrimaryKey(InputAction action) {
  for (const KeyBinding& b : kKeyBindings) {
    if (b.action == action) return b.key;
  }
  return Key::Count;
}

std::optional<InputAction> InputBindings::ActionOf(Key key) {
  for (const KeyBinding& b : kKeyBindings) {
    if (b.key == key) return b.action;
  }
  return std::nullopt;
}

float InputBindings::ApplyDeadZone(float stick) {
  const float magnitude = std::abs(stick);
  if (magnitude <= kStickDeadZone) return 0.0f;
  const float scaled = std::min(1.0f, (magnitude - kStickDeadZone) / (1.0f - kStickDeadZone));
  return stick < 0.0f ? -scaled : scaled;
}

std::string_view InputBindings::ActionName(InputAction action) {
  switch (action) {
    case InputAction::Accelerate:
      return "Accelerate";
    case InputAction::Brake:
      return "Brake";
    case InputAction::SteerLeft:
      return "SteerLeft";
    case InputAction::SteerRight:
      return "SteerRight";
    case InputAction::Nitro:
      return "Nitro";
    case InputAction::Pause:
      return "Pause";
    case InputAction::Horn:
      return "Horn";
    case InputAction::CameraView:
      return "CameraView";
    case InputAction::Back:
      return "Back";
    case InputAction::Count:
      break;
  }
  return "?";
}

}  // namespace engine
