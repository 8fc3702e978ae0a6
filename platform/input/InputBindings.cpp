/*
 * Keeps one table of action and key pairs and the stick settings for each engine, and answers
 * questions about actions by scanning that table. IsHeld and WentDown ask Input about the keys of
 * the action, so Input's frame and capture rules hold for actions too. Rebind changes one slot and
 * SetKeyTable the whole table; both finish their checks before they write, so a refusal leaves the
 * table as it was.
 */
#include "platform/input/InputBindings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/PerEngineValue.h"

namespace engine {
namespace {

// Between calls a key stands in at most one entry and no entry holds Key::Count. IsHeld and
// WentDown rely on the second rule: Input would read Key::Count as the slot of the first pad
// control.
struct Bindings {
  std::vector<KeyBinding> keys{kKeyBindings.begin(), kKeyBindings.end()};
  float deadZone = kStickDeadZone;
  float sensitivity = 1.0f;
};

// The bindings of one engine: each run starts from the defaults until the game loads the
// player's own.
using BindingState = PerEngineValue<Bindings>;
COACHLINE_ENGINE_SERVICE(BindingState);

Bindings& Current() {
  return BindingState::Current();
}

/// Index in the table of slot `slot` of `action`, or -1.
int SlotIndex(const std::vector<KeyBinding>& keys, InputAction action, int slot) {
  // A slot is not stored; it is the position among the action's entries in table order. When an
  // action loses its first entry, its second one becomes slot 0.
  int seen = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].action != action) continue;
    if (seen++ == slot) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// The span looks into the live vector, so it must not be kept across Rebind, ResetKeys or
// SetKeyTable, which may change or move the entries.
std::span<const KeyBinding> InputBindings::GetKeyBindings() {
  return Current().keys;
}

Key InputBindings::GetBoundKey(InputAction action, int slot) {
  const auto& keys = Current().keys;
  const int index = SlotIndex(keys, action, slot);
  return index < 0 ? Key::Count : keys[static_cast<size_t>(index)].key;
}

// Key::Count is refused as well, because Rebind uses it to mark a slot without a key.
bool InputBindings::IsReservedKey(Key key) {
  return key == Key::Escape || key == Key::F11 || key == Key::F12 || key == Key::Count;
}

bool InputBindings::Rebind(InputAction action, int slot, Key key) {
  if (IsReservedKey(key) || action == InputAction::Back || action == InputAction::Count || slot < 0 ||
      slot >= kKeySlots) {
    return false;
  }
  auto& keys = Current().keys;
  int index = SlotIndex(keys, action, slot);
  if (index < 0) {
    // Nothing to give back for the key taken: it may not be another action's only key.
    for (const KeyBinding& b : keys) {
      // With the default keys, P for slot 1 of Horn is refused, since Pause has only P. W is
      // accepted, since Accelerate keeps Up.
      if (b.key == key && b.action != action && SlotIndex(keys, b.action, 1) < 0) return false;
    }
    // An action with one key gets its second slot.
    keys.push_back({action, Key::Count});
    index = static_cast<int>(keys.size()) - 1;
  }
  // The entry that held the key gets this slot's old one: W for slot 0 of Horn leaves Accelerate
  // with Up and H. For a new slot the old key is Key::Count, so W for slot 1 of Horn empties
  // Accelerate's second entry, which the erase below removes.
  const Key old = keys[static_cast<size_t>(index)].key;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (static_cast<int>(i) != index && keys[i].key == key) keys[i].key = old;
  }
  keys[static_cast<size_t>(index)].key = key;
  // A slot left empty by the swap (the new slot had no key yet) goes.
  std::erase_if(keys, [](const KeyBinding& b) { return b.key == Key::Count; });
  return true;
}

void InputBindings::ResetKeys() {
  Current().keys.assign(kKeyBindings.begin(), kKeyBindings.end());
}

bool InputBindings::SetKeyTable(std::span<const KeyBinding> table, std::string* why) {
  auto refuse = [why](std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return false;
  };
  std::array<int, static_cast<size_t>(InputAction::Count)> perAction{};
  std::vector<Key> used;
  for (const KeyBinding& b : table) {
    if (b.action == InputAction::Back || b.action == InputAction::Count) {
      return refuse("the back action cannot be bound");
    }
    if (IsReservedKey(b.key)) {
      return refuse(std::string(ActionName(b.action)) + " has a key that cannot be bound");
    }
    if (std::find(used.begin(), used.end(), b.key) != used.end()) {
      return refuse(std::string("key ") + std::string(KeyName(b.key)) + " is bound twice");
    }
    used.push_back(b.key);
    ++perAction[static_cast<size_t>(b.action)];
  }
  // Actions missing from the table show up here with a count of 0, so a table without Horn is
  // refused with "Horn has 0 keys".
  for (size_t i = 0; i < perAction.size(); ++i) {
    const auto action = static_cast<InputAction>(i);
    if (action == InputAction::Back) continue;
    if (perAction[i] < 1 || perAction[i] > kKeySlots) {
      return refuse(std::string(ActionName(action)) + " has " + std::to_string(perAction[i]) + " keys");
    }
  }
  std::vector<KeyBinding> keys(table.begin(), table.end());
  for (const KeyBinding& b : kKeyBindings) {
    if (b.action == InputAction::Back) keys.push_back(b);
  }
  Current().keys = std::move(keys);
  return true;
}

void InputBindings::SetStickResponse(float deadZone, float sensitivity) {
  Bindings& b = Current();
  // The finite test comes first because NaN would pass through the clamp. An infinite value also
  // takes the default, not the nearest limit.
  b.deadZone = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, kMaxStickDeadZone) : kStickDeadZone;
  b.sensitivity =
      std::isfinite(sensitivity) ? std::clamp(sensitivity, kMinStickSensitivity, kMaxStickSensitivity) : 1.0f;
}

float InputBindings::GetStickDeadZone() {
  return Current().deadZone;
}

float InputBindings::GetStickSensitivity() {
  return Current().sensitivity;
}

bool InputBindings::IsHeld(InputAction action) {
  const auto& keys = Current().keys;
  return std::any_of(keys.begin(), keys.end(),
                     [action](const KeyBinding& b) { return b.action == action && Input::GetKey(b.key); });
}

// Pressing the action's second key while the first is held counts as a new press. A press already
// taken with Input::TakeKeyDown does not count.
bool InputBindings::WentDown(InputAction action) {
  const auto& keys = Current().keys;
  return std::any_of(keys.begin(), keys.end(),
                     [action](const KeyBinding& b) { return b.action == action && Input::GetKeyDown(b.key); });
}

float InputBindings::GetSteering() {
  const bool left = IsHeld(InputAction::SteerLeft), right = IsHeld(InputAction::SteerRight);
  // Both keys together cancel each other, and the stick decides as if neither were held.
  if (left != right) return right ? 1.0f : -1.0f;
  return Input::GetSteerAxis();
}

Key InputBindings::PrimaryKey(InputAction action) {
  for (const KeyBinding& b : Current().keys) {
    if (b.action == action) return b.key;
  }
  return Key::Count;
}

std::optional<InputAction> InputBindings::ActionOf(Key key) {
  for (const KeyBinding& b : Current().keys) {
    if (b.key == key) return b.action;
  }
  return std::nullopt;
}

// The range beyond the dead zone is stretched to start at 0, so steering does not jump at its
// edge. With a dead zone of 0.15 and sensitivity 1, a stick at 0.575 gives 0.425 / 0.85 = 0.5;
// sensitivity 2 makes that full lock. The divisor stays at 0.5 or more, as SetStickResponse limits
// the dead zone.
float InputBindings::ApplyDeadZone(float stick) {
  const float deadZone = Current().deadZone;
  const float magnitude = std::abs(stick);
  if (magnitude <= deadZone) return 0.0f;
  const float scaled = std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone) * Current().sensitivity);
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
