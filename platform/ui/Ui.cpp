// The UI components' behaviour: layout, fill, buttons, event triggers and pointer routing.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PerEngineValue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"

namespace engine {

// ---- Canvas and layout ----------------------------------------------------------------------

namespace {

// One value for each engine, read through HudSizeState::Current(). The starting scale of 1 leaves
// the fit in GetScaleFactor unchanged.
struct HudSize {
  float scale = 1.0f;
};
using HudSizeState = PerEngineValue<HudSize>;
COACHLINE_ENGINE_SERVICE(HudSizeState);

}  // namespace

// Takes the smaller of the two axis ratios. With the 1280 x 720 reference, a 2400 x 1080 screen
// gives min(1.875, 1.5) = 1.5, so the layout has 1600 units of width to use. A canvas that follows
// a HUD scale of 1.2 then gets 1.8.
float Canvas::GetScaleFactor() const {
  const Vec2 screen = Engine::Get().GetScreenSize();
  // Guards the divisions below: the field is public, so code can set a zero or negative size. The
  // HUD scale is left out of this fallback too.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  // The whole reference rectangle fits on every screen: a layout drawn for 1280 x 720 only gains
  // room on a wider, taller or upright screen, so what is apart there stays apart.
  const float fit = std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  return followsHudScale ? fit * GetHudScale() : fit;
}

// Zero, negative, infinite and NaN scales all become 1, since the value multiplies every size and
// offset on the canvases that follow it.
void Canvas::SetHudScale(float scale) {
  HudSizeState::Current().scale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

float Canvas::GetHudScale() {
  return HudSizeState::Current().scale;
}

namespace {

// Finds the nearest canvas, starting with the object itself, whether or not that canvas is
// enabled.
const Canvas* CanvasAbove(const GameObject* object) {
  for (const GameObject* o = object; o != nullptr; o = o->GetParent()) {
    if (const Canvas* c = o->GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

}  // namespace

// Works down from the parent's rectangle by recursion and caches nothing, so each call walks up
// the tree. Example: on a 1920 x 1080 screen at scale 1.5, a child of the canvas with centred
// anchors and pivot, anchoredPosition (100, 0) and sizeDelta (200, 50) has its pivot at (960 +
// 150, 540) = (1110, 540), a size of 300 x 75 and its low corner at (960, 502.5).
ScreenRect RectTransform::GetScreenRect() const {
  const GameObject* object = GetGameObject();
  const Vec2 screen = Engine::Get().GetScreenSize();
  // A canvas root covers the whole screen.
  if (object->GetComponent<Canvas>() != nullptr) return {0.0f, 0.0f, screen.x, screen.y};

  // The whole screen stands in for the parent when there is none or when it has no RectTransform;
  // the search does not go on to the grandparent.
  ScreenRect parentRect{0.0f, 0.0f, screen.x, screen.y};
  if (const GameObject* parent = object->GetParent()) {
    if (const auto* parentRt = parent->GetComponent<RectTransform>()) parentRect = parentRt->GetScreenRect();
  }
  const Canvas* canvas = CanvasAbove(object);
  const float scale = canvas ? canvas->GetScaleFactor() : 1.0f;

  const Vec2 parentMin{parentRect.x, parentRect.y};
  const Vec2 parentSize{parentRect.width, parentRect.height};
  const Vec2 anchorLow = parentMin + anchorMin * parentSize;
  const Vec2 anchorHigh = parentMin + anchorMax * parentSize;
  // The anchor span is already in pixels, so only sizeDelta is scaled. With anchors from 0 to 1
  // across 1920 pixels, a sizeDelta.x of -20 at scale 1.5 gives 1920 - 30 = 1890.
  Vec2 size = (anchorHigh - anchorLow) + sizeDelta * scale;
  const Vec2 pivotPos = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition * scale;
  const Vec3 localScale = object->GetTransform().GetLocalScale();
  // The absolute value keeps a mirrored object's size positive, which ScreenRect::Contains relies
  // on. Only this object's own scale applies here: a parent's scale moves the anchors through its
  // rectangle but does not multiply the child's sizeDelta or anchoredPosition.
  size *= Vec2(std::abs(localScale.x), std::abs(localScale.y));
  // Subtracting after the scaling keeps the pivot point still while the rectangle grows or shrinks
  // around it.
  const Vec2 low = pivotPos - size * pivot;
  return {low.x, low.y, size.x, size.y};
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
  const ScreenRect r = GetScreenRect();
  return {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height}, Vec2{r.x + r.width, r.y}};
}

void RectTransform::Reflect(ClassBuilder<RectTransform>& c) {
  c.COACHLINE_FIELD(RectTransform, anchorMin)
      .COACHLINE_FIELD(RectTransform, anchorMax)
      .COACHLINE_FIELD(RectTransform, pivot)
      .COACHLINE_FIELD(RectTransform, anchoredPosition)
      .COACHLINE_FIELD(RectTransform, sizeDelta);
}

void Canvas::Reflect(ClassBuilder<Canvas>& c) {
  c.COACHLINE_FIELD(Canvas, referenceResolution)
      .Above(0.0)
      .COACHLINE_FIELD(Canvas, sortingOrder)
      .COACHLINE_FIELD(Canvas, followsHudScale);
}

// ---- Graphics ---------------------------------------------------------------------------------

void Graphic::Reflect(ClassBuilder<Graphic>& c) {
  c.COACHLINE_FIELD(Graphic, color).COACHLINE_FIELD(Graphic, raycastTarget);
}

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Reflect(ClassBuilder<Image>& c) {
  // fillAmount goes through its getter and setter rather than the private field, so a value set by
  // reflection is clamped as well.
  c.Base<Graphic>()
      .COACHLINE_FIELD(Image, sprite)
      .COACHLINE_FIELD(Image, fillMethod)
      .COACHLINE_FIELD(Image, cornerRadius)
      .Property("fillAmount", &Image::GetFillAmount, &Image::SetFillAmount);
}

void Text::Reflect(ClassBuilder<Text>& c) {
  c.Base<Graphic>()
      .COACHLINE_FIELD(Text, text)
      .COACHLINE_FIELD(Text, fontSize)
      .COACHLINE_FIELD(Text, minFontSize)
      .COACHLINE_FIELD(Text, alignment)
      .COACHLINE_FIELD(Text, bold);
}

// ---- Buttons and triggers -----------------------------------------------------------------------

void Button::OnPointerDown(const PointerEvent&) {
  // A button that is not interactable still takes the press, because HandlerAbove does not look at
  // this flag; it just does not count as held.
  pressed_ = interactable;
}
void Button::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
}
void Button::OnPointerClick(const PointerEvent&) {
  // Tested again because either state may have changed since the press. pressed_ is no help here:
  // Dispatch calls OnPointerUp before OnPointerClick, so it is already false.
  if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}
void Button::OnDisable() {
  // ForHandlers skips disabled components, so the release would not reach this button and it would
  // stay held.
  pressed_ = false;
}

void Button::Reflect(ClassBuilder<Button>& c) {
  c.COACHLINE_FIELD(Button, onClick).COACHLINE_FIELD(Button, interactable).COACHLINE_FIELD(Button, pressedColor);
}

void EventTrigger::Add(Event event, std::function<void(const PointerEvent&)> callback, const Component* owner) {
  Entry entry;
  entry.event = event;
  entry.callback = std::move(callback);
  entry.owner = owner;
  if (owner != nullptr) entry.ownerObject = owner->GetGameObject();
  entries.push_back(std::move(entry));
}

void EventTrigger::RemoveCallbacksOf(const Component* owner) {
  // Cleared in place rather than erased: this may run inside Fire's loop.
  for (Entry& entry : entries) {
    // Entries from scene files and callbacks added without an owner have a null owner; without the
    // second test, a null argument would clear them all.
    if (entry.owner == owner && owner != nullptr) {
      entry.callback = nullptr;
      entry.owner = nullptr;
      entry.ownerObject = nullptr;
      // The emptied entry stays in the list, and Fire invokes the binding of an entry that has no
      // callback, so the binding must be emptied too.
      entry.binding = OpBinding{};
    }
  }
}

void EventTrigger::Fire(Event event, const PointerEvent& pointer) {
  // Checked once for the whole event: a callback that disables this trigger does not stop the
  // entries after it.
  if (!IsActiveAndEnabled()) return;
  // Index loop: a callback may append entries.
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entries are looked up by index at each step because an append may move the vector's storage.
    // An entry appended for this same event is reached in this same pass.
    if (entries[i].event != event) continue;
    // A callback whose owner has gone would run on freed memory.
    if (entries[i].owner != nullptr && entries[i].ownerObject.Get() == nullptr) continue;
    // The callback wins when an entry has both a callback and a binding.
    if (entries[i].callback) {
      // A copy: the callback may remove itself (or others) while it runs.
      const auto callback = entries[i].callback;
      callback(pointer);
    } else {
      entries[i].binding.Invoke();
    }
  }
}

void EventTrigger::Reflect(ClassBuilder<EventTrigger>& c) {
  c.COACHLINE_FIELD(EventTrigger, entries);
}

namespace detail {

std::optional<std::string> Codec<EventTrigger::Entry>::Read(EventTrigger::Entry& out, const Json& j,
                                                            RefResolver* refs) {
  // The order matters: the key must exist before a const object is indexed with it, and the value
  // must be a string before it is read as one.
  if (!j.is_object() || !j.contains("event") || !j["event"].is_string())
    return "expected {\"event\": ..., \"op\": ...}";
  static const std::map<std::string, EventTrigger::Event> kEvents = {{"down", EventTrigger::Event::Down},
                                                                     {"drag", EventTrigger::Event::Drag},
                                                                     {"up", EventTrigger::Event::Up},
                                                                     {"click", EventTrigger::Event::Click}};
  auto it = kEvents.find(j["event"].get<std::string>());
  if (it == kEvents.end()) return "event must be down, drag, up or click";
  EventTrigger::Entry entry;
  entry.event = it->second;
  // The binding is read from the same object, so its fields stand beside "event" and are not
  // nested.
  if (auto error = Codec<OpBinding>::Read(entry.binding, j, refs)) return error;
  // Assigned only once both parts have been read, so an error leaves `out` as it was.
  out = std::move(entry);
  return std::nullopt;
}

Json Codec<EventTrigger::Entry>::Write(const EventTrigger::Entry& v) {
  // Indexed by the enum's value, so the order must match EventTrigger::Event: Drag is 1 and gives
  // "drag".
  static const char* kNames[] = {"down", "drag", "up", "click"};
  Json out = Codec<OpBinding>::Write(v.binding);
  // A binding written as null still yields an entry that holds its event. Callbacks set by code
  // are not written.
  if (out.is_null()) out = Json::object();
  out["event"] = kNames[static_cast<int>(v.event)];
  return out;
}

}  // namespace detail

// ---- Pointer routing ------------------------------------------------------------------------------

namespace {

// A null handlerObject marks a pointer that is down but has nobody to notify: it landed on no
// handler, or its object has since been destroyed.
struct Press {
  GameObject* handlerObject = nullptr;
};

// The presses held now, by pointer id; one set per engine.
class UiPressState : public EngineService {
 public:
  explicit UiPressState(Engine&) {}
  void OnPointer(const PointerEvent& event) override { UiEvents::Dispatch(event); }
  // A finger still down across the unload has no entry afterwards, so its release cannot click
  // anything in the next scene.
  void AfterSceneUnload() override { presses.clear(); }
  void OnObjectDestroyed(const GameObject* object) override { UiEvents::Forget(object); }

  std::map<int, Press> presses;
  // Dispatch calls this with each event before routing it, whether or not an object takes it.
  std::function<void(const PointerEvent&)> listener;
};
COACHLINE_ENGINE_SERVICE(UiPressState);

std::map<int, Press>& Presses() {
  if (auto* state = Engine::TryService<UiPressState>()) return state->presses;
  static std::map<int, Press> detached;  // UI tests of this room without an engine
  return detached;
}

// Lists a parent's graphics before its children's, and HitTest reads the list backwards. An
// inactive object hides its whole subtree, while disabled graphics are collected and left for
// HitTest to skip.
void CollectGraphics(GameObject* object, std::vector<Graphic*>& out) {
  if (!object->IsActiveSelf()) return;
  for (Graphic* g : object->GetComponents<Graphic>()) out.push_back(g);
  for (const auto& child : object->GetChildren()) {
    // A nested canvas is routed on its own.
    if (child->GetComponent<Canvas>() == nullptr) CollectGraphics(child.get(), out);
  }
}

std::vector<Canvas*> LiveCanvases() {
  std::vector<Canvas*> canvases;
  Engine::Get().ForEachScene([&](Scene& scene) {
    for (Canvas* canvas : scene.ComponentsOf<Canvas>()) {
      if (canvas->IsActiveAndEnabled()) canvases.push_back(canvas);
    }
  });
  // Later canvases of equal order draw on top; stable sort keeps scene order within an order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

// Lets a touch on a picture inside a button reach the button. Disabled handlers are passed over,
// so an ancestor may take the touch instead.
GameObject* HandlerAbove(GameObject* object) {
  for (GameObject* o = object; o != nullptr; o = o->GetParent()) {
    for (const auto& c : o->GetAllComponents()) {
      if (c->IsActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return o;
    }
  }
  return nullptr;
}

template <class Fn>
void ForHandlers(GameObject* object, Fn&& fn) {
  // The list is read anew at each step because a handler may add components while it runs. Every
  // enabled handler on the object is called, so a Button and an EventTrigger can share one.
  for (size_t i = 0; i < object->GetAllComponents().size(); ++i) {
    Component* c = object->GetAllComponents()[i].get();
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<PointerHandler*>(c)) fn(*handler);
  }
}

}  // namespace

// Searches from the topmost canvas and graphic down, and the first match wins. Only the rectangle
// counts: sprite shape, corner radius and RectMask play no part.
GameObject* UiEvents::HitTest(Vec2 screenPoint) {
  std::vector<Canvas*> canvases = LiveCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<Graphic*> graphics;
    CollectGraphics((*it)->GetGameObject(), graphics);
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
      Graphic* graphic = *g;
      if (!graphic->raycastTarget || !graphic->IsActiveAndEnabled()) continue;
      const auto* rt = graphic->GetGameObject()->GetComponent<RectTransform>();
      if (rt != nullptr && rt->GetScreenRect().Contains(screenPoint)) return graphic->GetGameObject();
    }
  }
  return nullptr;
}

void UiEvents::SetListener(std::function<void(const PointerEvent&)> listener) {
  // Without an engine the listener is dropped. An empty function removes the current one.
  if (auto* state = Engine::TryService<UiPressState>()) state->listener = std::move(listener);
}

GameObject* UiEvents::Dispatch(const PointerEvent& event) {
  if (auto* state = Engine::TryService<UiPressState>(); state != nullptr && state->listener) state->listener(event);
  auto& presses = Presses();
  switch (event.kind) {
    case PointerEvent::Kind::Down: {
      GameObject* hit = HitTest(event.position);
      GameObject* handler = hit ? HandlerAbove(hit) : nullptr;
      // Recorded even when nothing was hit, so a finger that lands on empty space and slides onto
      // a button neither drags nor clicks it. It also replaces a stale press with the same id.
      presses[event.pointerId] = Press{handler};
      if (handler) ForHandlers(handler, [&](PointerHandler& h) { h.OnPointerDown(event); });
      // A graphic without a handler is still returned, which tells the caller that the touch
      // landed on the UI.
      return handler ? handler : hit;
    }
    case PointerEvent::Kind::Drag: {
      auto it = presses.find(event.pointerId);
      if (it == presses.end() || it->second.handlerObject == nullptr) return nullptr;
      // Drags stay with the object that took the press, even once the finger has left its
      // rectangle.
      GameObject* handler = it->second.handlerObject;
      ForHandlers(handler, [&](PointerHandler& h) { h.OnPointerDrag(event); });
      return handler;
    }
    case PointerEvent::Kind::Up: {
      auto it = presses.find(event.pointerId);
      if (it == presses.end()) return HitTest(event.position);
      GameObject* handler = it->second.handlerObject;
      // Erased before any handler runs, since a handler that calls Reset would invalidate the
      // iterator.
      presses.erase(it);
      if (handler == nullptr) return HitTest(event.position);
      ForHandlers(handler, [&](PointerHandler& h) { h.OnPointerUp(event); });
      GameObject* hit = HitTest(event.position);
      // Compares handlers, not graphics: pressing a button's icon and releasing on its background
      // is still a click. The hit test runs after OnPointerUp, so changes made there count.
      if (hit && HandlerAbove(hit) == handler) {
        ForHandlers(handler, [&](PointerHandler& h) { h.OnPointerClick(event); });
      }
      return handler;
    }
  }
  return nullptr;
}

void UiEvents::Reset() {
  // Held presses are dropped without an OnPointerUp call.
  Presses().clear();
}

void UiEvents::Forget(const GameObject* object) {
  for (auto& [id, press] : Presses()) {
    // Cleared rather than erased, so the pointer still counts as down until its release removes
    // the entry.
    if (press.handlerObject == object) press.handlerObject = nullptr;
  }
}

COACHLINE_COMPONENT(RectTransform);
COACHLINE_COMPONENT(Canvas);
COACHLINE_COMPONENT(Graphic);
COACHLINE_COMPONENT(Image);
COACHLINE_COMPONENT(Text);
COACHLINE_COMPONENT(Button);
COACHLINE_COMPONENT(EventTrigger);
COACHLINE_COMPONENT(RectMask);

}  // namespace engine
