/*
 * Builds the vertices, indices and draw runs of the user interface for one frame. Build sorts the
 * canvases, collects each one's graphics parent first, works out clip, turn and tint, and passes
 * the result to AddImage or AddGlyphs. Both append to the same shared buffers and call StartRun
 * before adding indices, then set the run's index count, so neighbouring elements can share a
 * draw. Order in the buffers is drawing order. Build only appends, so a new frame needs Clear
 * first.
 */
#include "platform/render/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// How a button that cannot be pressed looks: dimmed and half transparent.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// A point on the unit square's outline in the direction `angle` (radians, clockwise from up)
// seen from the centre.
Vec2 OnSquare(float angle) {
  const Vec2 d{std::sin(angle), std::cos(angle)};
  // Dividing by the larger component pushes the point out to an edge: at 45 degrees both are
  // 0.707, which gives the corner (1, 1). Sine and cosine are never both zero, so neither is m.
  const float m = std::max(std::abs(d.x), std::abs(d.y));
  return Vec2(0.5f) + d * (0.5f / m);
}

}  // namespace

UiTransform UiTransform::ThenRotate(float degrees, Vec2 pivot) const {
  if (degrees == 0.0f) return *this;
  const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
  // The axes are directions and turn as they are; the offset is a point and turns about the pivot.
  // From a zero offset, 90 degrees about (10, 0) gives the offset (10, -10), which leaves the
  // pivot itself in place.
  auto turn = [&](Vec2 v) { return Vec2(v.x * c - v.y * s, v.x * s + v.y * c); };
  UiTransform out;
  out.x = turn(x);
  out.y = turn(y);
  out.offset = turn(offset - pivot) + pivot;
  return out;
}

// Gives loose triangles in unit-square coordinates, three points each with none shared. Horizontal
// at 0.25 gives the six points of a strip a quarter wide. An unknown method fills the whole
// square.
std::vector<Vec2> FillTriangles(int fillMethod, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  std::vector<Vec2> out;
  auto quad = [&](Vec2 lo, Vec2 hi) {
    // Nothing comes out for an empty quad, so an amount of 0 returns an empty list and AddImage
    // starts no run.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    out.insert(out.end(), {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}});
  };
  switch (static_cast<Image::FillMethod>(fillMethod)) {
    case Image::FillMethod::Horizontal:
      quad({0.0f, 0.0f}, {amount, 1.0f});
      break;
    case Image::FillMethod::Vertical:
      quad({0.0f, 0.0f}, {1.0f, amount});
      break;
    case Image::FillMethod::Radial360: {
      if (amount <= 0.0f) break;
      if (amount >= 1.0f) {
        quad({0.0f, 0.0f}, {1.0f, 1.0f});
        break;
      }
      // A fan from the centre along the outline, breaking at the corners it passes.
      const float end = amount * 2.0f * kPi;
      std::vector<float> angles{0.0f};
      // Without a point at each corner passed, a triangle's outer edge would cut the corner off.
      // An amount of 0.5 ends at pi, passes two corners and gives three triangles.
      for (float corner : {0.25f * kPi, 0.75f * kPi, 1.25f * kPi, 1.75f * kPi}) {
        if (corner < end) angles.push_back(corner);
      }
      angles.push_back(end);
      for (size_t i = 0; i + 1 < angles.size(); ++i) {
        out.insert(out.end(), {Vec2(0.5f), OnSquare(angles[i]), OnSquare(angles[i + 1])});
      }
      break;
    }
    case Image::FillMethod::None:
    default:
      quad({0.0f, 0.0f}, {1.0f, 1.0f});
      break;
  }
  return out;
}

TextLayoutOptions UiBatch::LayoutOptionsOf(const Text& text, float canvasScale) {
  TextLayoutOptions options;
  // Sizes are scaled to screen pixels, the unit of the rectangle the text is laid out in.
  options.fontSize = text.fontSize * canvasScale;
  options.minFontSize = text.GetMinFontSize() * canvasScale;
  options.alignment = text.alignment;
  return options;
}

void UiBatch::Clear() {
  vertices_.clear();
  indices_.clear();
  draws_.clear();
  lastRunIsText_ = false;
}

// Makes sure the last draw can take the coming element, opening a new one only when the picture
// changes. Text, picture A, text, A, then B make two draws: the first starts as text, takes A and
// holds four elements; B opens the second. The caller must append indices and update indexCount
// afterwards.
void UiBatch::StartRun(const std::string& sprite, bool anySprite) {
  if (!draws_.empty()) {
    UiDraw& last = draws_.back();
    if (anySprite) return;  // glyphs draw with whatever picture is bound
    if (lastRunIsText_) {
      // A run of glyphs so far: it takes this picture.
      last.sprite = sprite;
      lastRunIsText_ = false;
      return;
    }
    if (last.sprite == sprite) return;
  }
  UiDraw draw;
  draw.sprite = sprite;
  draw.firstIndex = static_cast<uint32_t>(indices_.size());
  draws_.push_back(draw);
  lastRunIsText_ = anySprite;
}

void UiBatch::AddImage(const ScreenRect& rect, const UiTransform& transform, Color color, const std::string& sprite,
                       int fillMethod, float fillAmount, float radius) {
  // Invisible images leave before StartRun, so they neither open an empty draw nor split a run.
  if (rect.width <= 0.0f || rect.height <= 0.0f || color.w <= 0.0f) return;
  const std::vector<Vec2> triangles = FillTriangles(fillMethod, fillAmount);
  if (triangles.empty()) return;
  StartRun(sprite, false);
  const Vec2 half{rect.width * 0.5f, rect.height * 0.5f};
  // A radius over half the shorter side would make the corners overlap: 30 on a 100 by 40 image
  // becomes 20.
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  for (const Vec2& f : triangles) {
    UiVertex v;
    const Vec2 p{rect.x + f.x * rect.width, rect.y + f.y * rect.height};
    v.position = transform.Apply(p);
    v.uv = f;
    v.color = color;
    // Pixels from the centre of the whole rectangle, before any turn. A partly filled image thus
    // keeps its rounded corners where the full one has them.
    v.local = (f - Vec2(0.5f)) * Vec2(rect.width, rect.height);
    v.halfSize = half;
    v.radius = r;
    v.kind = 0.0f;
    indices_.push_back(static_cast<uint32_t>(vertices_.size()));
    vertices_.push_back(v);
  }
  // Counted from the start of the run, so it also covers earlier elements that share this draw.
  draws_.back().indexCount = static_cast<uint32_t>(indices_.size()) - draws_.back().firstIndex;
}

void UiBatch::AddGlyphs(const std::vector<PlacedGlyph>& glyphs, const UiTransform& transform, Color color) {
  if (glyphs.empty() || color.w <= 0.0f) return;
  StartRun(std::string(), true);
  for (const PlacedGlyph& g : glyphs) {
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    const Vec2 corners[4] = {g.min, {g.max.x, g.min.y}, g.max, {g.min.x, g.max.y}};
    const Vec2 uvs[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
    for (int i = 0; i < 4; ++i) {
      UiVertex v;
      v.position = transform.Apply(corners[i]);
      v.uv = uvs[i];
      v.color = color;
      v.kind = 1.0f;
      vertices_.push_back(v);
    }
    // Two triangles share the diagonal from corner 0 to corner 2, so a glyph needs four vertices,
    // not six.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  draws_.back().indexCount = static_cast<uint32_t>(indices_.size()) - draws_.back().firstIndex;
}

namespace {

// The pivot of an element on screen, in pixels (before any turn).
Vec2 PivotOf(const RectTransform& rt) {
  const ScreenRect r = rt.GetScreenRect();
  return {r.x + rt.pivot.x * r.width, r.y + rt.pivot.y * r.height};
}

// The turns of an element and the elements above it, each about its own pivot.
UiTransform TransformOf(const GameObject* object) {
  UiTransform t;
  for (const GameObject* o = object; o != nullptr; o = o->GetParent()) {
    if (o->GetComponent<Canvas>() != nullptr) break;
    const auto* rt = o->GetComponent<RectTransform>();
    if (rt == nullptr) continue;
    float degrees = o->GetTransform().GetLocalEulerAngles().z;
    // Brings the angle to the range around zero, so one a hair under 360 becomes a tiny negative
    // turn that the threshold skips.
    if (degrees > 180.0f) degrees -= 360.0f;
    if (std::abs(degrees) > 1e-4f) t = t.ThenRotate(degrees, PivotOf(*rt));
  }
  return t;
}

Color Multiply(Color a, Color b) {
  return a * b;
}

// A graphic with the rectangle it is clipped to (none: the whole screen).
struct Clipped {
  Graphic* graphic = nullptr;
  std::optional<ScreenRect> clip;
};

std::optional<ScreenRect> Intersect(const ScreenRect& a, const ScreenRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // No overlap gives a rectangle of zero size, not an empty optional, which would mean no clipping
  // at all.
  if (x1 <= x0 || y1 <= y0) return ScreenRect{x0, y0, 0.0f, 0.0f};
  return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

// Depth first with parents ahead of children, so children draw on top. The clip is passed by
// value: a mask narrows it for its own subtree, not for its siblings. Graphics on the mask's own
// object are added before the narrowing and keep the outer clip.
void CollectGraphics(GameObject* object, std::optional<ScreenRect> clip, std::vector<Clipped>& out) {
  if (!object->IsActiveSelf()) return;
  for (Graphic* g : object->GetComponents<Graphic>()) out.push_back({g, clip});
  if (const auto* mask = object->GetComponent<RectMask>(); mask != nullptr && mask->IsEnabled()) {
    if (const auto* rt = object->GetComponent<RectTransform>()) {
      const ScreenRect own = rt->GetScreenRect();
      clip = clip ? Intersect(*clip, own) : own;
    }
  }
  for (const auto& child : object->GetChildren()) {
    // A nested canvas draws in its own turn.
    if (child->GetComponent<Canvas>() == nullptr) CollectGraphics(child.get(), clip, out);
  }
}

}  // namespace

void UiBatch::Build(Engine& engine, const UiFonts& fonts) {
  std::vector<Scene*> scenes;
  engine.ForEachScene([&](Scene& scene) { scenes.push_back(&scene); });
  Build(scenes, fonts);
}

void UiBatch::Build(const std::vector<Scene*>& scenes, const UiFonts& fonts) {
  std::vector<Canvas*> canvases;
  for (Scene* scene : scenes) {
    for (Canvas* canvas : scene->ComponentsOf<Canvas>()) {
      if (canvas->IsActiveAndEnabled()) canvases.push_back(canvas);
    }
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

  std::vector<Clipped> graphics;
  for (Canvas* canvas : canvases) {
    const float scale = canvas->GetScaleFactor();
    graphics.clear();
    CollectGraphics(canvas->GetGameObject(), std::nullopt, graphics);
    for (const auto& [graphic, clip] : graphics) {
      // Collecting checked the objects' own switches only; a graphic disabled as a component is
      // dropped here.
      if (!graphic->IsActiveAndEnabled()) continue;
      GameObject* object = graphic->GetGameObject();
      const auto* rt = object->GetComponent<RectTransform>();
      if (rt == nullptr) continue;
      ScreenRect rect = rt->GetScreenRect();
      // Intersect always returns a value, so it can be dereferenced. An image wholly outside the
      // clip gets zero size and AddImage drops it.
      if (clip && dynamic_cast<const Image*>(graphic) != nullptr) rect = *Intersect(rect, *clip);
      const UiTransform transform = TransformOf(object);
      Color color = graphic->color;
      // Tints just the graphics on the button's own object, not those of its children. A button
      // that is not interactable is dimmed even while pressed.
      if (const auto* button = object->GetComponent<Button>(); button && button->IsEnabled()) {
        if (!button->interactable) {
          color = Multiply(color, kDisabledTint);
        } else if (button->IsPressed()) {
          color = Multiply(color, button->pressedColor);
        }
      }
      if (const auto* image = dynamic_cast<const Image*>(graphic)) {
        AddImage(rect, transform, color, image->sprite, image->fillMethod, image->GetFillAmount(),
                 image->cornerRadius * scale);
      } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
        // Bold text falls back to the regular font when no bold one is given; with neither, the
        // text is skipped.
        const Font* font = text->bold && fonts.bold ? fonts.bold : fonts.regular;
        if (font == nullptr || text->text.empty()) continue;
        AddGlyphs(LayoutText(*font, text->text, rect, LayoutOptionsOf(*text, scale)), transform, color);
      }
    }
  }
}

}  // namespace engine
