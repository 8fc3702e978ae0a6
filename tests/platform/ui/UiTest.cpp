// UI layout and pointer routing on a hand-built canvas.
#include <fstream>

#include "TestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(assets_.Path() / "scenes");
    std::ofstream(assets_.Path() / "scenes" / "build.json") << R"({"scenes": ["Empty"]})";
    std::ofstream(assets_.Path() / "scenes" / "Empty.json") << R"({"objects": []})";
  }
  void Start(Vec2 screen) {
    EngineConfig config;
    config.assetsDir = assets_.Path();
    config.screenSize = screen;
    engine_ = std::make_unique<Engine>(config);
    ASSERT_FALSE(engine_->LoadSceneNow("Empty"));
    canvas_ = engine_->GetActiveScene()->CreateObject("Canvas");
    canvas_->AddComponent<Canvas>();
    canvas_->AddComponent<RectTransform>();
  }
  RectTransform* Element(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                         Vec2 position, Vec2 size) {
    GameObject* o = parent->CreateChild(name);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    o->AddComponent<Image>();
    return rt;
  }

  testing_support::TempDir assets_;
  std::unique_ptr<Engine> engine_;
  GameObject* canvas_ = nullptr;
};

TEST_F(UiTest, RectanglesFollowAnchorsPivotAndTheCanvasScale) {
  struct Case {
    Vec2 screen, anchorMin, anchorMax, pivot, position, size;
    ScreenRect expected;
  };
  const Case cases[] = {
      // Centred 100 x 50 at the reference size.
      {{1280, 720}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
      // Bottom-right corner, pivot at its own corner, 20 units in from the edges.
      {{1280, 720}, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 100}, {1060, 20, 200, 100}},
      // Stretched across the top: the anchors give the width, sizeDelta shrinks it.
      {{1280, 720}, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 60}, {20, 660, 1240, 60}},
      // Twice the reference screen: everything in reference units doubles.
      {{2560, 1440}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 50}, {1200, 670, 200, 100}},
  };
  for (const Case& c : cases) {
    Start(c.screen);
    const ScreenRect r = Element(canvas_, "E", c.anchorMin, c.anchorMax, c.pivot, c.position, c.size)->GetScreenRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
    engine_.reset();
  }
}

TEST_F(UiTest, WhatLiesOnTopTakesTheTouchAndDragsFollowThePress) {
  Start({1280, 720});
  const Vec2 c{0.5f, 0.5f};
  RectTransform* under = Element(canvas_, "Under", c, c, c, {0, 0}, {200, 200});
  RectTransform* child = Element(under->GetGameObject(), "Child", c, c, c, {0, 0}, {50, 50});
  Element(canvas_, "Cover", c, c, c, {100, 0}, {100, 100});  // later sibling: drawn over the right half
  std::vector<std::string> events;
  auto* trigger = under->GetGameObject()->AddComponent<EventTrigger>();
  trigger->Add(EventTrigger::Event::Down, [&](const PointerEvent&) { events.push_back("down"); });
  trigger->Add(EventTrigger::Event::Drag, [&](const PointerEvent&) { events.push_back("drag"); });
  trigger->Add(EventTrigger::Event::Up, [&](const PointerEvent&) { events.push_back("up"); });

  EXPECT_EQ(UiEvents::HitTest({640, 360}), child->GetGameObject());
  EXPECT_EQ(UiEvents::HitTest({700, 360})->GetName(), "Cover");
  EXPECT_EQ(UiEvents::HitTest({10, 10}), nullptr);
  // The child has no handler: the touch goes to the trigger above it.
  EXPECT_EQ(UiEvents::Dispatch({PointerEvent::Kind::Down, {640, 360}}), under->GetGameObject());
  UiEvents::Dispatch({PointerEvent::Kind::Drag, {1000, 100}});  // off the element: still its drag
  UiEvents::Dispatch({PointerEvent::Kind::Up, {1000, 100}});
  EXPECT_EQ(events, (std::vector<std::string>{"down", "drag", "up"}));
  // A disabled graphic takes no touch; an inactive object neither.
  canvas_->FindChild("Cover")->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(UiEvents::HitTest({700, 360}), under->GetGameObject());
  under->GetGameObject()->SetActive(false);
  EXPECT_EQ(UiEvents::HitTest({640, 360}), nullptr);
}

TEST_F(UiTest, AHigherCanvasTakesTouchesFirst) {
  Start({1280, 720});
  const Vec2 c{0.5f, 0.5f};
  Element(canvas_, "Low", c, c, c, {0, 0}, {100, 100});
  GameObject* top = engine_->GetActiveScene()->CreateObject("Dialogs");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  top->AddComponent<RectTransform>();
  Element(top, "High", c, c, c, {0, 0}, {100, 100});
  EXPECT_EQ(UiEvents::HitTest({640, 360})->GetName(), "High");
}

// A code callback goes with the component that added it: once that component's object is
// freed the callback is never called (it would run on freed memory), and it can be removed.
TEST_F(UiTest, TriggerCallbacksGoWithTheirOwner) {
  Start({1280, 720});
  auto* trigger = canvas_->AddComponent<EventTrigger>();
  GameObject* listenerObject = engine_->GetActiveScene()->CreateObject("Listener");
  auto* owner = listenerObject->AddComponent<RectTransform>();
  GameObject* keptObject = engine_->GetActiveScene()->CreateObject("Kept");
  auto* kept = keptObject->AddComponent<RectTransform>();
  int ownerCalls = 0;
  int keptCalls = 0;
  trigger->Add(
      EventTrigger::Event::Down, [&](const PointerEvent&) { ++ownerCalls; }, owner);
  trigger->Add(
      EventTrigger::Event::Down, [&](const PointerEvent&) { ++keptCalls; }, kept);
  PointerEvent press;
  trigger->OnPointerDown(press);
  EXPECT_EQ(ownerCalls, 1);
  GameObject::Destroy(listenerObject);
  engine_->Frame(0.02f);
  trigger->OnPointerDown(press);
  EXPECT_EQ(ownerCalls, 1) << "called after its owner was freed";
  EXPECT_EQ(keptCalls, 2);
  trigger->RemoveCallbacksOf(kept);
  trigger->OnPointerDown(press);
  EXPECT_EQ(keptCalls, 2);
}

// A checked handle reads null once its object is freed, also after a new object took its slot.
TEST_F(UiTest, ObjectHandleReadsNullOnceItsObjectIsGone) {
  Start({1280, 720});
  GameObject* doomed = engine_->GetActiveScene()->CreateObject("Doomed");
  ObjectHandle handle = doomed;
  ObjectHandle copy = handle;
  EXPECT_EQ(handle.Get(), doomed);
  GameObject::Destroy(doomed);
  EXPECT_EQ(handle.Get(), doomed) << "still there until the end of the frame";
  engine_->Frame(0.02f);
  EXPECT_EQ(handle.Get(), nullptr);
  for (int i = 0; i < 10; ++i) engine_->GetActiveScene()->CreateObject("New" + std::to_string(i));
  EXPECT_EQ(copy.Get(), nullptr) << "a new object in the old slot is not the old object";
  ObjectHandle inScene = engine_->GetActiveScene()->FindRoot("New3");
  ASSERT_NE(inScene.Get(), nullptr);
  ASSERT_FALSE(engine_->LoadSceneNow("Empty"));
  EXPECT_EQ(inScene.Get(), nullptr) << "its scene was unloaded";
  EXPECT_EQ(ObjectHandle().Get(), nullptr);
}

TEST_F(UiTest, FillAmountIsClamped) {
  Start({1280, 720});
  auto* image = canvas_->AddComponent<Image>();
  for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.4f, 0.4f}, {7.0f, 1.0f}}) {
    image->SetFillAmount(in);
    EXPECT_FLOAT_EQ(image->GetFillAmount(), out);
  }
}

}  // namespace
}  // namespace engine
