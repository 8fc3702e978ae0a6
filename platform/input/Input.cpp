#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {
namespace {

// Indexed by the number of the Key, so the names must stand in the order of the enum and a new key
// goes at the end of both.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "Escape", "Return", "Space", "Up", "Down", "Left",      "Right",      "W",           "A",
    "S",      "D",      "P",     "C",  "N",    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "F11",    "H",      "F12",   "B",  "E",    "F",         "G",          "I",           "J",
    "K",      "L",      "M",     "O",  "Q",    "R",         "T",          "U",           "V",
    "X",      "Y",      "Z",     "0",  "1",    "2",         "3",          "4",           "5",
    "6",      "7",      "8",     "9",  "Tab",  "Backspace", "LeftAlt",    "RightAlt"};

// Keys first, then the pad's buttons, in one queue.
constexpr size_t kSlots = static_cast<size_t>(Key::Count) + static_cast<size_t>(PadControl::Count);

struct KeyChange {
  size_t slot;
  bool down;
};

struct KeyState {
  std::array<bool, kSlots> held{};     // as this frame sees it
  std::array<bool, kSlots> fedHeld{};  // after every change queued
  std::vector<KeyChange> queued;       // fed since the last frame, oldest first
  std::array<bool, kSlots> down{};     // this frame's edges
  std::array<bool, kSlots> up{};
  float steerAxis = 0.0f;
  float forwardAxis = 0.0f;
  bool captured = false;
  bool releaseAtNextFrame = false;
  bool fedFocusLost = false;
  bool focusLost = false;  // this frame
};

// The key state of one engine; the engine starts every frame with BeginFrame.
class InputState : public EngineService {
 public:
  explicit InputState(Engine&) {}
  void BeginFrame() override { Input::BeginFrame(); }

  KeyState keys;
};
COACHLINE_ENGINE_SERVICE(InputState);

KeyState& State() {
  if (auto* state = Engine::TryService<InputState>()) return state->keys;
  static KeyState detached;  // tests of this room without an engine
  return detached;
}

size_t Index(Key key) {
  return static_cast<size_t>(key);
}
size_t Index(PadControl control) {
  return static_cast<size_t>(Key::Count) + static_cast<size_t>(control);
}

void Feed(size_t slot, bool down) {
  KeyState& s = State();
  if (s.fedHeld[slot] == down) return;
  s.fedHeld[slot] = down;
  s.queued.push_back({slot, down});
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kKeyNames.size(); ++i) {
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  }
  // Accept lower-case letters and a few common spellings too.
  if (name.size() == 1) {
    // The cast matters because toupper is undefined for negative char values. Only single
    // characters ignore case: "w" finds W, but "escape" finds nothing.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    for (size_t i = 0; i < kKeyNames.size(); ++i) {
      if (kKeyNames[i].size() == 1 && kKeyNames[i][0] == upper) return static_cast<Key>(i);
    }
  }
  if (name == "Enter") return Key::Return;
  if (name == "Back") return Key::Escape;
  if (name == "Shift") return Key::LeftShift;
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  return kKeyNames[Index(key)];
}

bool Input::GetKey(Key key) {
  return !State().captured && State().held[Index(key)];
}
bool Input::GetKeyDown(Key key) {
  return !State().captured && State().down[Index(key)];
}
bool Input::GetKeyUp(Key key) {
  return !State().captured && State().up[Index(key)];
}
bool Input::TakeKeyDown(Key key) {
  if (!GetKeyDown(key)) return false;
  State().down[Index(key)] = false;
  return true;
}
bool Input::GetKeyDownWhileCaptured(Key key) {
  return State().down[Index(key)];
}

// Capturing works at once, and doing it again before the next frame withdraws a pending release.
// Releasing when nothing is captured does nothing.
void Input::SetCaptured(bool captured) {
  KeyState& s = State();
  if (captured) {
    s.captured = true;
    s.releaseAtNextFrame = false;
  } else if (s.captured) {
    s.releaseAtNextFrame = true;
  }
}
bool Input::IsCaptured() {
  return State().captured;
}

void Input::SetKey(Key key, bool down) {
  if (key != Key::Count) Feed(Index(key), down);
}

bool Input::GetPad(PadControl control) {
  return control != PadControl::Count && !State().captured && State().held[Index(control)];
}
bool Input::GetPadDown(PadControl control) {
  return control != PadControl::Count && !State().captured && State().down[Index(control)];
}
void Input::SetPadControl(PadControl control, bool down) {
  if (control != PadControl::Count) Feed(Index(control), down);
}

float Input::GetSteerAxis() {
  return State().captured ? 0.0f : State().steerAxis;
}
void Input::SetSteerAxis(float value) {
  State().steerAxis = std::clamp(value, -1.0f, 1.0f);
}

float Input::GetForwardAxis() {
  return State().captured ? 0.0f : State().forwardAxis;
}
void Input::SetForwardAxis(float value) {
  State().forwardAxis = std::clamp(value, -1.0f, 1.0f);
}

void Input::NoteFocusLost() {
  State().fedFocusLost = true;
}
bool Input::FocusLostThisFrame() {
  return State().focusLost;
}

void Input::BeginFrame() {
  KeyState& s = State();
  s.down.fill(false);
  s.up.fill(false);
  // In the order they came, up to each key's first press: a key pressed and released between
  // two frames is down (and held) in the first, up in the next, so every frame's code sees it.
  // A release and a new press do share a frame (let go and pressed again).
  std::array<bool, kSlots> pressed{};
  std::vector<KeyChange> later;
  for (const KeyChange& change : s.queued) {
    const size_t i = change.slot;
    if (pressed[i]) {
      later.push_back(change);
      continue;
    }
    pressed[i] = change.down;
    s.held[i] = change.down;
    (change.down ? s.down : s.up)[i] = true;
  }
  s.queued = std::move(later);
  s.focusLost = std::exchange(s.fedFocusLost, false);
  if (s.releaseAtNextFrame) s.captured = s.releaseAtNextFrame = false;
}

// Also drops the capture and edges not yet published.
void Input::Reset() {
  State() = KeyState{};
}

}  // namespace engine
