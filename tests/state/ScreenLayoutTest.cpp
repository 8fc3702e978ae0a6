// Every screen and dialog of the game, opened as a player opens it and looked at on five
// screens (landscape phones and monitors, a tall phone, a tablet, a phone held upright), checked
// from the UI's own rectangles and the font's measured widths:
// - no two elements overlap unless one sits wholly on the other (a label on its panel, a lock
//   over its tile), and what sits on another hides it when it is drawn over it;
// - under an open dialog no button shows through its backdrop, nor a dialog under a dialog;
// - every text fits its box at its size or a little smaller, wrapped at blanks when it must,
//   never spilling and never leaving one word alone on a last line;
// - the banner covers nothing the player reads or presses, the instruments leave the bus free.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

#include "TestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"

namespace engine {
namespace {

// How much of what lies under a backdrop may still show before it counts as seen.
constexpr float kSeenThrough = 0.05f;
// Rectangles that touch or overlap by less than this many pixels do not overlap.
constexpr float kTolerance = 1.0f;

std::string Describe(const ScreenRect& r) {
  std::ostringstream out;
  out.precision(0);
  out << std::fixed << "[" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "]";
  return out.str();
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > kTolerance && h > kTolerance;
}

bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.x >= outer.x - kTolerance && inner.y >= outer.y - kTolerance &&
         inner.x + inner.width <= outer.x + outer.width + kTolerance &&
         inner.y + inner.height <= outer.y + outer.height + kTolerance;
}

bool IsAncestor(const GameObject* ancestor, const GameObject* object) {
  for (const GameObject* o = object; o != nullptr; o = o->GetParent()) {
    if (o == ancestor) return true;
  }
  return false;
}

bool Stretched(const RectTransform& rt) {
  return rt.anchorMin == Vec2(0.0f) && rt.anchorMax == Vec2(1.0f);
}

bool IsControl(const GameObject* o) {
  for (const auto& c : o->GetAllComponents()) {
    if (c->IsEnabled() && dynamic_cast<const PointerHandler*>(c.get()) != nullptr) return true;
  }
  return false;
}

struct Fonts {
  GlyphAtlas atlas;
  std::vector<std::unique_ptr<Font>> faces;
  std::vector<std::string> errors;
};

const Font& FaceOf(const Fonts& fonts, const Text& text) {
  return *fonts.faces[text.bold && fonts.faces.size() > 1 ? 1 : 0];
}

float CanvasScaleOf(const GameObject* object) {
  for (const GameObject* o = object; o != nullptr; o = o->GetParent()) {
    if (const auto* c = o->GetComponent<Canvas>()) return c->GetScaleFactor();
  }
  return 1.0f;
}

TextFit FitOf(const Fonts& fonts, const Text& text, const ScreenRect& box) {
  return FitText(FaceOf(fonts, text), text.text, {box.width, box.height},
                 UiBatch::LayoutOptionsOf(text, CanvasScaleOf(text.GetGameObject())));
}

// Where the letters of a text are: its lines' width and height, placed in its box as drawn.
ScreenRect DrawnExtent(const Fonts& fonts, const Text& text, const ScreenRect& box) {
  const TextFit fit = FitOf(fonts, text, box);
  float width = 0.0f;
  for (float w : fit.lineWidths) width = std::max(width, w);
  float x = box.x + (box.width - width) * 0.5f;
  if (text.alignment == 0) x = box.x;
  if (text.alignment == 2) x = box.x + box.width - width;
  return {x, box.y + (box.height - fit.height) * 0.5f, width, fit.height};
}

// Pictures this faint are a tint or a glow, not something the player reads or presses.
constexpr float kFaint = 0.35f;

const GameObject* ControlAbove(const GameObject* object) {
  for (const GameObject* o = object; o != nullptr; o = o->GetParent()) {
    if (IsControl(o)) return o;
  }
  return nullptr;
}

/// One thing the player sees: a picture, a text, a control, or a camera's inse
struct Element {
  enum class Kind { Picture, Text, Control };
  std::string name;
  ScreenRect rect;
  const GameObject* object = nullptr;  // null for a camera inset or the bus
  Kind kind = Kind::Picture;
  float alpha = 1.0f;   // of its own picture
  int layer = 0;        // 0: the play or menu screen; each full-screen backdrop opens one more
  int order = 0;        // drawing order
  bool hidden = false;  // wholly under an opaque element drawn after it
  bool solid = false;   // its own picture is an opaque plain rectangle, drawn whole
};

/// A full-screen backdrop: what lies under it shows through by `1 - alpha`.
struct Backdrop {
  std::string name;
  float alpha = 1.0f;
};

/// What one screen shows, in drawing order, with the backdrops of its open dialogs.
struct View {
  std::vector<Element> elements;
  std::vector<Backdrop> backdrops;  // backdrop i opens layer i + 1
  std::vector<const Text*> texts;   // with their element index
  std::vector<size_t> textElement;
};

float Visibility(const View& view, int layer) {
  float through = 1.0f;
  for (size_t i = static_cast<size_t>(layer); i < view.backdrops.size(); ++i) through *= 1.0f - view.backdrops[i].alpha;
  return through;
}

class ViewBuilder {
 public:
  ViewBuilder(Vec2 screen, const Fonts& fonts) : screen_(screen), fonts_(fonts) {}

  View Build(Engine& engine) {
    AddCameraInsets(engine);
    std::vector<Canvas*> canvases;
    engine.ForEachScene([&](Scene& scene) {
      for (Component* c : scene.GetComponents()) {
        if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->IsActiveAndEnabled()) canvases.push_back(canvas);
      }
    });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* canvas : canvases) Walk(canvas->GetGameObject());
    MarkHidden();
    return std::move(view_);
  }

 private:
  void AddCameraInsets(Engine& engine) {
    engine.ForEachScene([&](Scene& scene) {
      for (Component* c : scene.GetComponents()) {
        auto* camera = dynamic_cast<Camera*>(c);
        if (camera == nullptr || !camera->IsActiveAndEnabled() || camera->viewport == Vec4(0, 0, 1, 1)) continue;
        Element e;
        e.name = camera->GetGameObject()->GetPath() + " (camera inset)";
        e.rect = {camera->viewport.x * screen_.x, camera->viewport.y * screen_.y, camera->viewport.z * screen_.x,
                  camera->viewport.w * screen_.y};
        e.order = order_++;
        view_.elements.push_back(e);
      }
    });
  }

  // What an opaque picture drawn later covers wholly is out of sight (a lock over its tile).
  void MarkHidden() {
    auto& all = view_.elements;
    for (size_t i = 0; i < all.size(); ++i) {
      for (size_t j = i + 1; j < all.size() && !all[i].hidden; ++j) {
        const Element& cover = all[j];
        if (cover.layer != all[i].layer || !cover.solid) continue;
        if (cover.object && all[i].object && IsAncestor(cover.object, all[i].object)) continue;
        if (Inside(all[i].rect, cover.rect)) all[i].hidden = true;
      }
    }
  }

  // The element a graphic belongs to: a picture or label stretched over its parent is part of i
  static const GameObject* OwnerOf(const GameObject* object) {
    const GameObject* owner = object;
    while (owner->GetParent() != nullptr && owner->GetComponent<Canvas>() == nullptr) {
      const auto* rt = owner->GetComponent<RectTransform>();
      const GameObject* parent = owner->GetParent();
      if (rt == nullptr || !Stretched(*rt) || parent->GetComponent<Canvas>() != nullptr ||
          parent->GetComponent<RectTransform>() == nullptr)
        break;
      owner = parent;
    }
    return owner;
  }

  bool CoversScreen(const ScreenRect& r) const {
    return r.x <= kTolerance && r.y <= kTolerance && r.x + r.width >= screen_.x - kTolerance &&
           r.y + r.height >= screen_.y - kTolerance;
  }

  // The pictures inside a clipping rectangle (a map's roads and marks, a button's shine) are
  // one drawing with it and overlap by design; texts there are still read.
  void Walk(GameObject* object, bool clipped = false) {
    if (!object->IsActiveSelf()) return;
    for (Graphic* g : object->GetComponents<Graphic>()) {
      if (!clipped || dynamic_cast<const Text*>(g) != nullptr) Add(*g);
    }
    const bool masks = object->GetComponent<RectMask>() != nullptr;
    for (const auto& child : object->GetChildren()) {
      if (child->GetComponent<Canvas>() == nullptr) Walk(child.get(), clipped || masks);
    }
  }

  void Add(const Graphic& g) {
    if (!g.IsActiveAndEnabled() || g.color.w <= 0.01f) return;
    const GameObject* object = g.GetGameObject();
    const auto* rt = object->GetComponent<RectTransform>();
    if (rt == nullptr) return;
    const ScreenRect rect = rt->GetScreenRect();
    if (rect.width <= 0.5f || rect.height <= 0.5f) return;
    const auto* text = dynamic_cast<const Text*>(&g);
    const auto* image = dynamic_cast<const Image*>(&g);
    if (text != nullptr && text->text.find_first_not_of(" \n") == std::string::npos) return;
    if (image != nullptr && image->GetFillAmount() <= 0.0f && image->fillMethod != 0) return;
    if (image != nullptr && g.color.w < kFaint && !g.raycastTarget) return;
    if (image != nullptr && CoversScreen(rect)) {
      // A backdrop: a full-screen picture that takes touches opens a dialog's layer; one that
      // does not is the screen's own background.
      if (g.raycastTarget) view_.backdrops.push_back({object->GetPath(), g.color.w});
      return;
    }
    const GameObject* owner = OwnerOf(object);
    // A control's or picture's several graphics are one element: a label on a picture makes it
    // a text, and its own picture decides how much it hides.
    size_t index = view_.elements.size();
    for (size_t i = 0; i < view_.elements.size(); ++i) {
      if (view_.elements[i].object == owner) index = i;
    }
    if (index == view_.elements.size()) {
      Element e;
      e.object = owner;
      e.name = owner->GetPath();
      e.rect = owner->GetComponent<RectTransform>()->GetScreenRect();
      if (text != nullptr && owner == object) e.rect = DrawnExtent(fonts_, *text, rect);
      e.kind = IsControl(owner) ? Element::Kind::Control : Element::Kind::Picture;
      e.alpha = 0.0f;
      e.layer = static_cast<int>(view_.backdrops.size());
      e.order = order_++;
      view_.elements.push_back(e);
    }
    Element& e = view_.elements[index];
    if (text != nullptr) {
      if (e.kind == Element::Kind::Picture) e.kind = Element::Kind::Text;
      view_.texts.push_back(text);
      view_.textElement.push_back(index);
    }
    if (image != nullptr && (owner == object || e.alpha == 0.0f)) e.alpha = std::max(e.alpha, g.color.w);
    if (image != nullptr && owner == object) {
      e.solid = g.color.w >= 1.0f - kSeenThrough && image->sprite.empty() &&
                (image->fillMethod == 0 || image->GetFillAmount() >= 1.0f);
    }
  }

  Vec2 screen_;
  const Fonts& fonts_;
  View view_;
  int order_ = 0;
};

// ---- The rules ---------------------------------------------------------------------------------

// The width of a line as the font measures it: advances and kerning, in pixels at `size`.
float Measure(const Font& font, const std::u32string& line, float size) {
  float width = 0.0f;
  for (size_t i = 0; i < line.size(); ++i) {
    if (const Glyph* g = font.Find(line[i])) width += g->advance;
    if (i + 1 < line.size()) width += font.Kerning(line[i], line[i + 1]);
  }
  return width * size / font.GetBakedSize();
}

std::string Utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

void CheckTexts(const View& view, const Fonts& fonts, std::vector<std::string>& faults) {
  for (size_t i = 0; i < view.texts.size(); ++i) {
    const Text& text = *view.texts[i];
    const Element& shown = view.elements[view.textElement[i]];
    if (shown.hidden || Visibility(view, shown.layer) <= kSeenThrough) continue;
    const Font& font = FaceOf(fonts, text);
    const GameObject* object = text.GetGameObject();
    const ScreenRect rect = object->GetComponent<RectTransform>()->GetScreenRect();
    const TextLayoutOptions options = UiBatch::LayoutOptionsOf(text, CanvasScaleOf(object));
    const TextFit fit = FitOf(fonts, text, rect);
    const std::string name = "text '" + text.text + "' (" + object->GetPath() + ") in its box " + Describe(rect);
    if (options.minFontSize > 0.0f && fit.fontSize < options.minFontSize - 0.01f) {
      faults.push_back(name + " fits only at " + std::to_string(fit.fontSize) + " px, below its smallest size " +
                       std::to_string(options.minFontSize) + " px");
    }
    for (size_t n = 0; n < fit.lines.size(); ++n) {
      const float width = Measure(font, fit.lines[n], fit.fontSize);
      if (width > rect.width + kTolerance) {
        faults.push_back(name + ": line '" + Utf8(fit.lines[n]) + "' is " + std::to_string(width) +
                         " px wide and spills out of it");
      }
      const bool continues = n > 0 && !fit.lineEndsParagraph[n - 1];
      if (continues && fit.lineEndsParagraph[n] && fit.lines[n].find(U' ') == std::u32string::npos) {
        faults.push_back(name + " leaves '" + Utf8(fit.lines[n]) + "' alone on its last line");
      }
    }
    if (fit.height > rect.height + kTolerance) {
      faults.push_back(name + ": its " + std::to_string(fit.lines.size()) + " lines are " + std::to_string(fit.height) +
                       " px high and spill out of it");
    }
  }
}

void CheckOverlaps(const View& view, std::vector<std::string>& faults) {
  const auto& all = view.elements;
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      const Element& a = all[i];  // drawn first
      const Element& b = all[j];
      if (a.layer != b.layer || !Overlap(a.rect, b.rect)) continue;
      if (a.hidden || b.hidden) continue;
      if (a.object && b.object && (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object))) continue;
      // The pictures of one button (its gloss, icon, glow) are its own business; its texts are not.
      const GameObject* control = ControlAbove(a.object);
      if (control != nullptr && control == ControlAbove(b.object) &&
          (a.kind != Element::Kind::Text || b.kind != Element::Kind::Text))
        continue;
      if (Visibility(view, a.layer) <= kSeenThrough) continue;
      const std::string pair = a.name + " " + Describe(a.rect) + " and " + b.name + " " + Describe(b.rect);
      if (Inside(a.rect, b.rect) && b.kind != Element::Kind::Text) {
        // Drawn over the whole of it: it hides what it covers, unless one shows through i
        if (!b.solid && a.kind != Element::Kind::Picture) {
          faults.push_back(a.name + " " + Describe(a.rect) + " shows through " + b.name + " " + Describe(b.rect));
        }
        continue;
      }
      // Sitting wholly on a plain picture (a panel, a card) is what panels are for.
      if (Inside(b.rect, a.rect) && a.kind == Element::Kind::Picture) continue;
      faults.push_back(pair + " overlap");
    }
  }
}

void CheckUnderDialogs(const View& view, bool playScene, std::vector<std::string>& faults) {
  if (view.backdrops.empty()) return;
  const int top = static_cast<int>(view.backdrops.size());
  for (const Element& e : view.elements) {
    if (e.hidden || e.layer >= top || Visibility(view, e.layer) <= kSeenThrough) continue;
    // A menu's buttons and the play screen's instruments may show dimmed under a dialog; the
    // controls the player drives with may not (the game puts them away while a dialog is open),
    // nor anything of a dialog under another.
    if ((playScene && e.kind == Element::Kind::Control) || e.layer > 0) {
      faults.push_back(e.name + " " + Describe(e.rect) + " shows through the backdrop " + view.backdrops.back().name +
                       " (alpha " + std::to_string(view.backdrops.back().alpha) + ")");
    }
  }
}

void CheckOnScreen(const View& view, Vec2 screen, std::vector<std::string>& faults) {
  const ScreenRect whole{0.0f, 0.0f, screen.x, screen.y};
  for (const Element& e : view.elements) {
    if (e.hidden || e.kind == Element::Kind::Picture || Visibility(view, e.layer) <= kSeenThrough) continue;
    if (!Inside(e.rect, whole)) faults.push_back(e.name + " " + Describe(e.rect) + " is not wholly on the screen");
  }
}

// A gauge says what it measures, and shows only what the level has: the nitro bar where there is
// nitro to collect.
void CheckGauges(Engine& engine, const View& view, std::vector<std::string>& faults) {
  for (const Element& e : view.elements) {
    if (e.object == nullptr || e.hidden || Visibility(view, e.layer) <= kSeenThrough) continue;
    bool gauge = false, labelled = false;
    std::function<void(const GameObject*)> look = [&](const GameObject* o) {
      if (!o->IsActiveInHierarchy()) return;
      if (const auto* image = o->GetComponent<Image>(); image && image->IsEnabled() && image->fillMethod != 0)
        gauge = true;
      if (const auto* text = o->GetComponent<Text>(); text && text->IsEnabled() && !text->text.empty()) labelled = true;
      for (const auto& child : o->GetChildren()) look(child.get());
    };
    look(e.object);
    // A label just beside it counts too (a caption over a bar), unless the gauge sits on the
    // screen itself, where every text of the screen is its sibling.
    if (const GameObject* parent = e.object->GetParent();
        parent != nullptr && parent->GetComponent<Canvas>() == nullptr) {
      const float reach = std::max(e.rect.height, 24.0f);
      const ScreenRect near{e.rect.x - reach, e.rect.y - reach, e.rect.width + 2 * reach, e.rect.height + 2 * reach};
      for (const auto& sibling : parent->GetChildren()) {
        const auto* text = sibling->GetComponent<Text>();
        const auto* rt = sibling->GetComponent<RectTransform>();
        if (text && rt && sibling->IsActiveInHierarchy() && !text->text.empty() && Overlap(near, rt->GetScreenRect()))
          labelled = true;
      }
    }
    if (gauge && !labelled) faults.push_back(e.name + " " + Describe(e.rect) + " is a gauge with no label");
    if (e.object->GetName() == "nitrobar") {
      bool cans = false;
      engine.ForEachScene([&](Scene& scene) {
        for (Component* c : scene.GetComponents()) {
          const GameObject* o = c->GetGameObject();
          if (o->IsActiveInHierarchy() && o->GetName().rfind("NitroCan", 0) == 0) cans = true;
        }
      });
      if (!cans) faults.push_back(e.name + " " + Describe(e.rect) + " shows in a level with no nitro to collect");
    }
  }
}

// ---- The walk ------------------------------------------------------------------------------------

const Vec2 kScreens[] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {1024, 768}, {720, 1280}};

class ScreenLayoutTest : public testing_support::GameFixture {
 protected:
  static void SetUpTestSuite() {
    const auto folder = Font::DefaultFolder();
    fonts_ = new Fonts;
    fonts_->faces = Font::BakeAll({folder / "DejaVuSans.ttf", folder / "DejaVuSans-Bold.ttf"}, UiBatch::kFontBakeSize,
                                  fonts_->atlas, fonts_->errors);
  }
  static void TearDownTestSuite() {
    delete fonts_;
    fonts_ = nullptr;
  }
  void SetUp() override {
    GameFixture::SetUp();
    if (!fonts_->errors.empty()) GTEST_SKIP() << "DejaVu fonts (fonts-dejavu-core) are not installed";
    Ok("ads fill admob banner 1");
  }

  /// Starts a play scene as a player reaches it, from the main menu (whose ad manager lives on):
  /// with the banner the level asks for.
  void Play(const std::string& scene, int mode = 2) {
    Ok("pref int SelectedMode " + std::to_string(mode));
    Ok("pref int Controls 2");
    Load("MainMenu");
    Seconds(1.0f);
    Load(scene);
    Seconds(1.0f);
  }
  // Level3 from its start: the bus at the police check, the driver out of it.
  void GetOutAtTheCheckInLevel3() {
    Play("Level3");
    Confirm();
    Ok("set Cars/Bus01 position 3 0.1 117");
    Ok("until OnFootHUD/exitCarButton active 3");
    Ok("tap OnFootHUD/exitCarButton");
  }
  // ... and on at the officer, with the fine dialog up.
  void WalkToTheOfficerInLevel3() {
    GetOutAtTheCheckInLevel3();
    Frames(2);
    Ok("set @ExitCarScript.player position 7 0 132");
    Ok("until OnFootHUD/challandialouge active 3");
  }
  void Confirm() {
    Ok("tap HUD/ObjectiveDialog/Panel/OkButton");
    Seconds(0.6f);
  }
  void Call(const std::string& op) {
    Ok("call @GameplayScript GameplayScript " + op);
    Seconds(0.6f);
  }

  /// The bus as the chase view shows it: what no instrument may cover.
  std::optional<Element> BusOnScreen(Vec2 screen) {
    std::string error;
    GameObject* bus = GetEngine().GetActiveScene() ? GetEngine().GetActiveScene()->FindPath("Cars/Bus01") : nullptr;
    Camera* camera = Camera::GetMain();
    if (bus == nullptr || !bus->IsActiveInHierarchy() || camera == nullptr) return std::nullopt;
    const float f = screen.y * 0.5f / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    Vec2 lo{1e9f}, hi{-1e9f};
    for (int corner = 0; corner < 8; ++corner) {
      // The body of a bus: 2.5 m wide, 3 m high, 11 m long about its origin at the ground.
      const Vec3 local{(corner & 1) ? 1.25f : -1.25f, (corner & 2) ? 3.0f : 0.3f, (corner & 4) ? 5.5f : -5.5f};
      const Vec3 world = bus->GetTransform().TransformPoint(local);
      const Vec3 view = camera->GetGameObject()->GetTransform().InverseTransformPoint(world);
      if (view.z <= 0.5f) return std::nullopt;
      const Vec2 p{screen.x * 0.5f + view.x / view.z * f, screen.y * 0.5f + view.y / view.z * f};
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    lo = glm::max(lo, Vec2(0.0f));
    hi = glm::min(hi, screen);
    if (hi.x <= lo.x || hi.y <= lo.y) return std::nullopt;
    Element e;
    e.name = "the bus";
    e.rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    e.kind = Element::Kind::Picture;
    e.order = -1;
    return e;
  }

  /// Checks the screen as it is now at every size; returns the faults, each naming the screen.
  std::vector<std::string> CheckAtEverySize(const std::string& screenName, bool playScene, bool busInView) {
    std::vector<std::string> all;
    const Vec2 original = GetEngine().GetScreenSize();
    for (const Vec2 screen : kScreens) {
      GetEngine().SetScreenSize(screen);
      Frames(1);
      View view = ViewBuilder(screen, *fonts_).Build(GetEngine());
      // Upright, the chase view's bus fills the lower half of the screen from side to side:
      // there the controls cannot keep off it, and only the landscape screens are held to it.
      if (busInView && view.backdrops.empty() && screen.x > screen.y) {
        if (auto bus = BusOnScreen(screen)) view.elements.insert(view.elements.begin(), *bus);
      }
      std::vector<std::string> faults;
      CheckTexts(view, *fonts_, faults);
      CheckOverlaps(view, faults);
      CheckUnderDialogs(view, playScene, faults);
      CheckOnScreen(view, screen, faults);
      CheckGauges(GetEngine(), view, faults);
      std::ostringstream where;
      where << screenName << " at " << screen.x << " x " << screen.y << ": ";
      for (const std::string& f : faults) all.push_back(where.str() + f);
    }
    GetEngine().SetScreenSize(original);
    return all;
  }

  static inline Fonts* fonts_ = nullptr;
};

struct ScreenCase {
  const char* name;
  std::function<void()> open;
  const char* shows;       // what must be on screen once it is open: an object, or "ad" for a full-screen ad
  bool play = false;       // a play scene: its driving controls hide under dialogs
  bool busInView = false;  // the chase view shows the bus, which no instrument may cover
};

TEST_F(ScreenLayoutTest, EveryScreenAndDialogFitsAtEverySize) {
  const ScreenCase cases[] = {
      {"splash",
       [this] {
         Load("Splash");
         Frames(2);
       },
       "#Canvas"},
      {"main menu",
       [this] {
         Load("MainMenu");
         Seconds(1.0f);
       },
       "Canvas/MainMenuButtons/PlayButton"},
      {"main menu, exit dialog",
       [this] {
         Load("MainMenu");
         Seconds(1.0f);
         Ok("tap Canvas/MainMenuButtons/QuitButton");
         Seconds(0.6f);
       },
       "Canvas/ExitDialog"},
      {"settings",
       [this] {
         Load("MainMenu");
         Seconds(1.0f);
         Load("Settings");
         Frames(2);
       },
       "Settings/Header"},
      {"mode selection",
       [this] {
         Load("ModeSelection");
         Frames(2);
       },
       "Canvas/CityModeButton"},
      {"garage",
       [this] {
         Ok("pref int UserCash 1500");
         Load("BusSelection");
         Seconds(0.5f);
       },
       "Canvas/SelectButton"},
      {"garage, rewarded video",
       [this] {
         Ok("ads fill admob rewarded 1");
         Ok("ads fill vexlo rewardedVideo 1");
         Load("BusSelection");
         Seconds(1.0f);
         Ok("tap op:BusSelectionScriptNew.WatchVideoClick");
         Seconds(1.0f);
       },
       "Canvas/WatchVideo"},
      {"level list with locked levels",
       [this] {
         Ok("pref int totalLevels 3");
         Load("LevelSelection");
         Frames(2);
       },
       "Canvas/Locks/Lock4"},
      {"Level1, objective", [this] { Play("Level1"); }, "HUD/ObjectiveDialog", true},
      {"Level1, driving",
       [this] {
         Play("Level1");
         Confirm();
       },
       "HUD/Controls", true, true},
      {"Level1, pause",
       [this] {
         Play("Level1");
         Confirm();
         Ok("tap HUD/PauseButton");
         Seconds(0.6f);
       },
       "HUD/pausedialouge", true},
      {"Level1, settings over pause",
       [this] {
         Play("Level1");
         Confirm();
         Ok("tap HUD/PauseButton");
         Seconds(0.6f);
         Ok("tap HUD/pausedialouge/Panel/SettingsButton");
         Frames(2);
       },
       "SettingsPanel", true},
      {"Level1, won",
       [this] {
         Play("Level1");
         Confirm();
         Call("ShowGameComplete");
       },
       "HUD/GameCompleteDialog", true},
      {"Level1, lost",
       [this] {
         Play("Level1");
         Confirm();
         Call("ShowGameOver");
       },
       "HUD/GameFailDialog", true},
      {"Level1, interstitial ad",
       [this] {
         Ok("ads fill admob interstitial 1");
         Play("Level1");
         Seconds(30.5f);  // no interstitial in a level's first 30 s
         Ok("call @AdsController AdsController ShowIntertestial");
         Seconds(1.0f);
       },
       "ad", true},
      {"Level4, objective", [this] { Play("Level4"); }, "HUD/ObjectiveDialog", true},
      {"Level4, driving",
       [this] {
         Play("Level4");
         Confirm();
       },
       "HUD/Controls", true, true},
      {"Level5, objective", [this] { Play("Level5"); }, "HUD/ObjectiveDialog", true},
      {"city mode, objective", [this] { Play("CityStuntMode", 1); }, "HUD/ObjectiveDialog", true},
      {"city mode, driving",
       [this] {
         Play("CityStuntMode", 1);
         Confirm();
       },
       "HUD/nitrobutton", true, true},
      {"Level3, on foot",
       [this] {
         GetOutAtTheCheckInLevel3();
         Seconds(0.5f);
       },
       "OnFootHUD/Joystick", true},
      {"Level3, fine",
       [this] {
         WalkToTheOfficerInLevel3();
         Seconds(0.6f);
       },
       "OnFootHUD/challandialouge", true},
      {"Level3, dance offer",
       [this] {
         WalkToTheOfficerInLevel3();
         Ok("tap OnFootHUD/challandialouge/Panel/OkButton");
         Ok("until OnFootHUD/DanceDialog active 5");
         Seconds(0.6f);
       },
       "OnFootHUD/DanceDialog", true},
  };
  std::vector<std::string> faults;
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartEngine();
    Ok("ads fill admob banner 1");
    c.open();
    if (std::string(c.shows) == "ad") {
      ASSERT_NE(Ok("ads state")["fullscreen"], nullptr) << "no ad on screen";
    } else {
      ASSERT_TRUE(IsActive(c.shows)) << c.shows << " is not on screen";
    }
    const std::vector<std::string> found = CheckAtEverySize(c.name, c.play, c.busInView);
    faults.insert(faults.end(), found.begin(), found.end());
  }
  std::ostringstream report;
  for (const std::string& f : faults) report << "\n  " << f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << report.str();
}

}  // namespace
}  // namespace engine
