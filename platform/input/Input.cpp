#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "platform/core/Engine.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "Escape", "Return", "Space", "Up", "Down", "Left",      "Right",      "W",           "A",
    "S",      "D",      "P",     "C",  "N",    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "F11",    "H",      "F12",   "B",  "E",    "F",         "G",          "I",           "J",
    "K",      "L",      "M",     "O",  "Q",    "R",         "T",          "U",           "V",
    "X",      "Y",      "Z",     "0",  "1",    "2",         "3",          "4",           "5",
    "6",      "7",      "8",     "9",  "Tab",  "Backspace", "LeftAlt",    "RightAlt"};

struct KeyState {
  std::array<bool, static_cast<size_t>(Key::Count)> held{};
  std::array<bool, static_cast<size_t>(Key::Count)> fedDown{};  // went down since the last frame
  std::array<bool, static_cast<size_t>(Key::Count)> fedUp{};
  std::array<bool, static_cast<size_t>(Key::Count)> down{};  // this frame's edges
  std::array<bool, static_cast<size_t>(Key::Count)> up{};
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

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kKeyNames.size(); ++i) {
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  }
  // Accept lower-case letters and a few common spellings too.
  if (name.size() == 1) {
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
  KeyState& s = State();
  const size_t i = Index(key);
  if (s.held[i] == down) return;
  s.held[i] = down;
  (down ? s.fedDown : s.fedUp)[i] = true;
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
  s.down = s.fedDown;
  s.up = s.fedUp;
  s.fedDown.fill(false);
  s.fedUp.fill(false);
  s.focusLost = std::exchange(s.fedFocusLost, false);
  if (s.releaseAtNextFrame) s.captured = s.releaseAtNextFrame = false;
}

void Input::Reset() {
  State() = KeyState{};
}

}  // namespace engine
