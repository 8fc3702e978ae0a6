#include "controls/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "controls/DesktopControls.h"
#include "menus/SettingsScript.h"
#include "platform/input/InputBindings.h"

using namespace engine;

namespace game {
namespace {

constexpr std::string_view kObjectName = "MenuFocus";
// Over every other canvas (the full-screen ads' too): the frame takes no touches.
constexpr int kSortingOrder = 30001;
const Color kFrameColor{1.0f, 0.83f, 0.1f, 1.0f};

// A screen's way back: its back and close buttons, a dialog's "no" and "later", the pause
// menu's resume, the notice that there is not enough cash.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

bool IsBackMethod(std::string_view method) {
  const std::string lower = Lower(method);
  for (std::string_view word : {"back", "close", "resume", "later"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return lower.starts_with("no") || lower == "okbuttonnotenoughcash";
}

// A key that went down on the keyboard: not one a pad control is fed as this frame (the pad's
// A accelerates, which is the Up key to the game).
bool KeyboardDown(Key key) {
  const bool down = Input::IsCaptured() ? Input::GetKeyDownWhileCaptured(key) : Input::GetKeyDown(key);
  if (!down) return false;
  for (const engine::PadBinding& b : engine::kPadBindings) {
    if (Input::GetPadDown(b.control) && engine::InputBindings::PrimaryKey(b.action) == key) return false;
  }
  return true;
}

bool Reaches(Button* button) {
  auto* rt = button->GetGameObject()->GetComponent<RectTransform>();
  if (rt == nullptr) return false;
  const engine::ScreenRect r = rt->GetScreenRect();
  if (r.width <= 1.0f || r.height <= 1.0f) return false;
  const Vec2 screen = Engine::Get().GetScreenSize();
  const Vec2 c = r.Center();
  if (c.x < 0.0f || c.y < 0.0f || c.x > screen.x || c.y > screen.y) return false;
  // The first button above what a tap there would hit must be this one.
  for (GameObject* o = engine::UiEvents::HitTest(c); o != nullptr; o = o->GetParent()) {
    if (auto* b = o->GetComponent<Button>(); b != nullptr && b->IsActiveAndEnabled()) return b == button;
  }
  return false;
}

// An ad banner sits beside the screen's own buttons and is about as big as one: left to the
// arrows, a driver still pressing Up as a dialog opens would land on it and open the ad with
// the next Return. Only a tap opens a banner.
bool IsAdBanner(const Button* button) {
  return button->onClick.method == "BannerClicked";
}

engine::ScreenRect RectOf(const Button* button) {
  return button->GetGameObject()->GetComponent<RectTransform>()->GetScreenRect();
}

// Keeps one MenuFocus in the kept objects, and tells it of the player's pointer.
class MenuFocusKeeper : public EngineService {
 public:
  explicit MenuFocusKeeper(Engine&) {}
  void BeginFrame() override { MenuFocus::Get(); }
  void OnPointer(const PointerEvent& event) override {
    if (MenuFocus* focus = MenuFocus::Get()) focus->NotePointer(event);
  }
};
COACHLINE_ENGINE_SERVICE(MenuFocusKeeper);

}  // namespace

MenuFocus* MenuFocus::Get() {
  Engine* live = Engine::TryGet();
  if (live == nullptr) return nullptr;
  GameObject* root = live->GetPersistentScene().FindRoot(kObjectName);
  if (root != nullptr && !root->IsDestroyed()) return root->GetComponent<MenuFocus>();
  root = live->GetPersistentScene().CreateObject(std::string(kObjectName));
  auto* focus = root->AddComponent<MenuFocus>();
  focus->Build();
  return focus;
}

void MenuFocus::Build() {
  GameObject* root = GetGameObject();
  root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  root->AddComponent<RectTransform>();
  const char* names[] = {"Bottom", "Top", "Left", "Right"};
  for (size_t i = 0; i < bars_.size(); ++i) {
    GameObject* bar = root->CreateChild(names[i]);
    auto* rt = bar->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0.0f);
    auto* image = bar->AddComponent<Image>();
    image->color = kFrameColor;
    image->raycastTarget = false;
    bar->SetActive(false);
    bars_[i] = bar;
  }
}

bool MenuFocus::IsBackOperation(std::string_view op) {
  const size_t dot = op.find('.');
  return IsBackMethod(dot == std::string_view::npos ? op : op.substr(dot + 1));
}

std::vector<Button*> MenuFocus::ReachableButtons() {
  std::vector<Button*> out;
  Engine::Get().ForEachScene([&](Scene& scene) {
    for (Button* b : scene.ComponentsOf<Button>()) {
      if (b->IsActiveAndEnabled() && b->interactable && Reaches(b) && !IsAdBanner(b)) out.push_back(b);
    }
  });
  return out;
}

bool MenuFocus::IsWaitingForKey() {
  auto* settings = FindObjectOfType<SettingsScript>();
  return settings != nullptr && settings->IsWaitingForKey();
}

bool MenuFocus::IsActiveNow() const {
  // Driving: the arrows and Return belong to the bus while its pause button is on screen.
  auto* controls = FindObjectOfType<DesktopControls>();
  return controls == nullptr || !controls->IsActiveAndEnabled() || controls->pauseButton == nullptr ||
         !controls->pauseButton->IsActiveInHierarchy();
}

Button* MenuFocus::DefaultFocus(const std::vector<Button*>& buttons) const {
  // Else the screen's main action: the biggest button that is not a way back, the top left
  // one of equals.
  // A dialog that pauses the game starts on its resume button.
  for (Button* b : buttons) {
    if (Lower(b->onClick.method).find("resume") != std::string::npos) return b;
  }
  Button* best = nullptr;
  float bestArea = 0.0f;
  for (Button* b : buttons) {
    // Ways back and option switches are not where a screen starts.
    const std::string method = Lower(b->onClick.method);
    if (IsBackOperation(b->onClick.OpName()) || method.find("option") != std::string::npos) continue;
    const engine::ScreenRect r = RectOf(b);
    const float area = r.width * r.height;
    if (best != nullptr) {
      const engine::ScreenRect br = RectOf(best);
      const bool clearlyBigger = area > bestArea * 1.1f;
      const bool equal = area >= bestArea * 0.9f;
      const bool earlier = r.Center().y > br.Center().y + 1.0f ||
                           (std::abs(r.Center().y - br.Center().y) <= 1.0f && r.Center().x < br.Center().x);
      if (!clearlyBigger && !(equal && earlier)) continue;
    }
    best = b;
    bestArea = area;
  }
  return best != nullptr ? best : (buttons.empty() ? nullptr : buttons.front());
}

Button* MenuFocus::Nearest(const std::vector<Button*>& buttons, Button* from, Move move) const {
  const Vec2 dir = move == Move::Up     ? Vec2(0.0f, 1.0f)
                   : move == Move::Down ? Vec2(0.0f, -1.0f)
                   : move == Move::Left ? Vec2(-1.0f, 0.0f)
                                        : Vec2(1.0f, 0.0f);
  const engine::ScreenRect a = RectOf(from);
  const bool vertical = dir.y != 0.0f;
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : buttons) {
    if (b == from) continue;
    const engine::ScreenRect r = RectOf(b);
    const Vec2 delta = r.Center() - a.Center();
    const float along = delta.x * dir.x + delta.y * dir.y;
    if (along <= 1.0f) continue;
    const float across = std::abs(vertical ? delta.x : delta.y);
    // Buttons in line (their rectangles overlap across the move) come before those off to a side.
    const bool inLine =
        vertical ? r.x < a.x + a.width && a.x < r.x + r.width : r.y < a.y + a.height && a.y < r.y + r.height;
    // The next row or column first: distance along the move counts far more than across it.
    const float score = (inLine ? 0.0f : 1e12f) + 13.0f * along * along + across * across;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  return best;
}

void MenuFocus::Press(Button* button) {
  const Vec2 at = RectOf(button).Center();
  engine::UiEvents::Dispatch(PointerEvent{PointerEvent::Kind::Down, at, kPointerId});
  engine::UiEvents::Dispatch(PointerEvent{PointerEvent::Kind::Up, at, kPointerId});
}

void MenuFocus::NotePointer(const PointerEvent& event) {
  shown_ = false;
  if (event.kind != PointerEvent::Kind::Down) return;
  for (GameObject* o = engine::UiEvents::HitTest(event.position); o != nullptr; o = o->GetParent()) {
    if (o->GetComponent<Button>() != nullptr) {
      focused = o;
      return;
    }
  }
}

void MenuFocus::Update() {
  if (!IsActiveNow()) {
    shown_ = false;
    return;
  }
  // The settings wait for a key to bind: the next key is theirs, the frame stays.
  if (IsWaitingForKey()) return;
  const std::vector<Button*> buttons = ReachableButtons();
  Button* focus = focused != nullptr ? focused->GetComponent<Button>() : nullptr;
  if (std::find(buttons.begin(), buttons.end(), focus) == buttons.end()) {
    focus = DefaultFocus(buttons);
    focused = focus != nullptr ? focus->GetGameObject() : nullptr;
  }
  if (focus == nullptr) return;

  struct Way {
    Move move;
    Key keys[2];
    PadControl pad;
  };
  static constexpr Way kWays[] = {{Move::Up, {Key::Up, Key::W}, PadControl::DpadUp},
                                  {Move::Down, {Key::Down, Key::S}, PadControl::DpadDown},
                                  {Move::Left, {Key::Left, Key::A}, PadControl::DpadLeft},
                                  {Move::Right, {Key::Right, Key::D}, PadControl::DpadRight}};
  for (const Way& way : kWays) {
    const bool asked = KeyboardDown(way.keys[0]) || KeyboardDown(way.keys[1]) || Input::GetPadDown(way.pad);
    if (!asked) continue;
    if (!shown_) {
      // The first key only shows where the focus is; the screen may use it too (the level
      // list turns its page).
      shown_ = true;
      return;
    }
    Button* next = Nearest(buttons, focus, way.move);
    if (next == nullptr) continue;  // nothing that way: the screen may use the key itself
    focus = next;
    focused = next->GetGameObject();
    for (Key key : way.keys) Input::TakeKeyDown(key);
    return;
  }

  if (KeyboardDown(Key::Return) || Input::GetPadDown(PadControl::A)) {
    Input::TakeKeyDown(Key::Return);
    shown_ = true;
    Press(focus);
    return;
  }
  // Backspace or the pad's B: the screen's own way back. Escape, the device back key, keeps
  // its one meaning (the main menu's exit dialog) and is not taken here.
  if (!Input::IsCaptured() && (KeyboardDown(Key::Backspace) || Input::GetPadDown(PadControl::B))) {
    for (Button* b : buttons) {
      if (!IsBackOperation(b->onClick.OpName())) continue;
      Input::TakeKeyDown(Key::Backspace);
      Input::TakeKeyDown(Key::Escape);  // the pad's B is fed as the back key too
      focused = b->GetGameObject();
      Press(b);
      return;
    }
  }
}

void MenuFocus::LateUpdate() {
  PlaceFrame();
}

void MenuFocus::PlaceFrame() {
  Button* focus = focused != nullptr ? focused->GetComponent<Button>() : nullptr;
  const bool visible = shown_ && focus != nullptr && focus->IsActiveAndEnabled() && IsActiveNow();
  for (const Ref<GameObject>& bar : bars_) {
    if (bar != nullptr && bar->IsActiveSelf() != visible) bar->SetActive(visible);
  }
  if (!visible) return;
  const float scale = GetGameObject()->GetComponent<engine::Canvas>()->GetScaleFactor();
  const engine::ScreenRect r = RectOf(focus);
  const float w = kFrameWidth, g = kFrameGap;
  const float x0 = r.x - g - w, y0 = r.y - g - w, x1 = r.x + r.width + g, y1 = r.y + r.height + g;
  const engine::ScreenRect rects[] = {
      {x0, y0, x1 + w - x0, w}, {x0, y1, x1 + w - x0, w}, {x0, y0, w, y1 + w - y0}, {x1, y0, w, y1 + w - y0}};
  for (size_t i = 0; i < bars_.size(); ++i) {
    auto* rt = bars_[i]->GetComponent<RectTransform>();
    rt->anchoredPosition = Vec2(rects[i].x, rects[i].y) / scale;
    rt->sizeDelta = Vec2(rects[i].width, rects[i].height) / scale;
  }
}

void MenuFocus::Reflect(ClassBuilder<MenuFocus>& c) {
  c.COACHLINE_FIELD(MenuFocus, focused).Property("shown", &MenuFocus::IsShown, &MenuFocus::SetShown);
}

COACHLINE_COMPONENT(MenuFocus);

}  // namespace game
