/*
 * Moves HUD displays out of the way of buttons, inset camera views and route map windows, anew
 * every frame. Start records where each display was designed to stand and collects the scene's
 * small cameras and map windows, so ones added later are not noticed. LateUpdate hands each active
 * display to Place, which measures in screen pixels from that recorded spot and tries a sideways
 * shift before a vertical one. Displays are placed in list order, so a later one sees where an
 * earlier one has ended up.
 */
#include "level/HudLayout.h"

#include <algorithm>

#include "level/RouteGuide.h"

using namespace engine;

namespace game {
namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool SameRow(const ScreenRect& a, const ScreenRect& b) {
  return a.y < b.y + b.height && b.y < a.y + a.height;
}

// Takes the scale of the nearest canvas at or above the object, or 1 where there is none.
// Positions are set in reference units but measured in pixels, so Place divides each shift by
// this.
float PixelsPerUnit(const RectTransform& rect) {
  for (const GameObject* o = rect.GetGameObject(); o != nullptr; o = o->GetParent()) {
    if (const auto* canvas = o->GetComponent<Canvas>()) return canvas->GetScaleFactor();
  }
  return 1.0f;
}

}  // namespace

void HudLayout::Start() {
  insets_.clear();
  maps_.clear();
  if (Scene* scene = GetGameObject()->GetScene()) {
    for (Component* c : scene->GetComponents()) {
      auto* camera = dynamic_cast<Camera*>(c);
      // z and w are the view's width and height as fractions of the screen; a camera filling half
      // of it or more in either direction is no inset.
      if (camera != nullptr && camera->viewport.z < 0.5f && camera->viewport.w < 0.5f) insets_.emplace_back(camera);
      if (auto* guide = dynamic_cast<RouteGuide*>(c); guide != nullptr && guide->panel != nullptr) {
        maps_.emplace_back(guide->panel.Get());
      }
    }
  }
  designed_.clear();
  // A missing display still gets an entry, which keeps the two lists matched by index.
  for (RectTransform* display : displays) designed_.push_back(display ? display->anchoredPosition : Vec2(0.0f));
}

void HudLayout::LateUpdate() {
  for (size_t i = 0; i < displays.size() && i < designed_.size(); ++i) {
    if (RectTransform* display = displays[i]; display != nullptr && display->GetGameObject()->IsActiveInHierarchy()) {
      Place(*display, designed_[i]);
    }
  }
}

void HudLayout::Place(RectTransform& display, Vec2 designed) {
  // Starting over from the designed spot keeps shifts from adding up over the frames and lets the
  // display return once the way is free.
  display.anchoredPosition = designed;
  const float unit = PixelsPerUnit(display);
  const float gap = margin * unit;
  std::vector<ScreenRect> others;
  for (RectTransform* other : keepClear) {
    if (other != nullptr && other != &display && other->GetGameObject()->IsActiveInHierarchy()) {
      others.push_back(other->GetScreenRect());
    }
  }
  const Vec2 screen = Engine::Get().GetScreenSize();
  for (Camera* inset : insets_) {
    if (inset == nullptr || !inset->IsActiveAndEnabled()) continue;
    const Vec4 v = inset->viewport;
    others.push_back({v.x * screen.x, v.y * screen.y, v.z * screen.x, v.w * screen.y});
  }
  for (RectTransform* map : maps_) {
    if (map != nullptr && map->GetGameObject()->IsActiveInHierarchy()) others.push_back(map->GetScreenRect());
  }
  ScreenRect own = display.GetScreenRect();
  if (std::none_of(others.begin(), others.end(), [&](const ScreenRect& o) { return Overlap(own, o); })) return;

  // First: the room between the neighbours on its row, if the display fits there.
  const float centre = own.x + own.width * 0.5f;
  // With a screen 1000 pixels wide, neighbours ending at 300 and starting at 700, and a gap of 12,
  // a display 200 wide needs 224, finds 400 and is centred at 500.
  float left = 0.0f, right = screen.x;
  for (const ScreenRect& o : others) {
    if (!SameRow(own, o)) continue;
    if (o.x + o.width * 0.5f < centre) left = std::max(left, o.x + o.width);
    if (o.x + o.width * 0.5f >= centre) right = std::min(right, o.x);
  }
  if (right - left >= own.width + 2.0f * gap) {
    display.anchoredPosition.x += ((left + right) * 0.5f - centre) / unit;
    return;
  }
  // Else away from its edge (a display at the top goes down, one at the bottom up) past
  // whatever it meets, a step at a time, as far as the screen goes; where nothing is free it
  // stays where it covers the least.
  const bool atTop = display.anchorMin.y >= 0.5f;
  auto covered = [&](const ScreenRect& r) {
    float area = 0.0f;
    for (const ScreenRect& o : others) {
      const float w = std::min(r.x + r.width, o.x + o.width) - std::max(r.x, o.x);
      const float h = std::min(r.y + r.height, o.y + o.height) - std::max(r.y, o.y);
      if (w > 0.0f && h > 0.0f) area += w * h;
    }
    return area;
  };
  Vec2 best = display.anchoredPosition;
  float bestCovered = covered(own);
  for (int step = 0; step < 8 && bestCovered > 0.0f; ++step) {
    own = display.GetScreenRect();
    float move = 0.0f;
    for (const ScreenRect& o : others) {
      if (!Overlap(own, o)) continue;
      // Takes the longest move any overlapped neighbour asks for. A top display from 900 to 960
      // over a neighbour starting at 880, with a gap of 12, moves by 880 - 12 - 960 = -92, so its
      // upper edge lands at 868.
      move = atTop ? std::min(move, o.y - gap - (own.y + own.height)) : std::max(move, o.y + o.height + gap - own.y);
    }
    if (move == 0.0f) break;
    display.anchoredPosition.y += move / unit;
    own = display.GetScreenRect();
    // Checked before the spot is compared, so one partly off the screen is never kept as the best.
    if (own.y < 0.0f || own.y + own.height > screen.y) break;
    if (const float c = covered(own); c < bestCovered) {
      bestCovered = c;
      best = display.anchoredPosition;
    }
  }
  // The search may have stopped on a worse spot than one it passed, so the best is put back.
  display.anchoredPosition = best;
}

void HudLayout::Reflect(ClassBuilder<HudLayout>& c) {
  c.COACHLINE_FIELD(HudLayout, displays)
      .COACHLINE_FIELD(HudLayout, keepClear)
      .COACHLINE_FIELD(HudLayout, margin)
      .Within(0.0, 200.0);
}

COACHLINE_COMPONENT(HudLayout);

}  // namespace game
