// The play-scene HUD as the player sees it: every control that is shown lies on the screen
// and takes a touch at its centre, on phone and tablet screens, and an open dialog covers the
// controls behind it while its own buttons stay reachable.
#include <vector>

#include "PlayTestLevel.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvents.h"

using namespace engine;

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;

bool IsWithin(const GameObject* object, const GameObject* ancestor) {
  for (const GameObject* o = object; o != nullptr; o = o->GetParent()) {
    if (o == ancestor) return true;
  }
  return false;
}

/// The objects under `root` that are shown and take touches (buttons, held buttons).
void CollectControls(GameObject* root, std::vector<GameObject*>& out) {
  if (!root->IsActiveInHierarchy()) return;
  if (root->GetComponent<engine::Button>() || root->GetComponent<engine::EventTrigger>()) out.push_back(root);
  for (const auto& child : root->GetChildren()) CollectControls(child.get(), out);
}

class HudLayoutTest : public PlayTestLevel {
 protected:
  /// Checks that `object` lies on the screen and that a touch at its centre reaches it.
  void ExpectReachable(GameObject* object) {
    const auto* rect = object->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << object->GetPath();
    const engine::ScreenRect r = rect->GetScreenRect();
    const Vec2 screen = GetEngine().GetScreenSize();
    EXPECT_GE(r.x, 0.0f) << object->GetPath();
    EXPECT_GE(r.y, 0.0f) << object->GetPath();
    EXPECT_LE(r.x + r.width, screen.x) << object->GetPath();
    EXPECT_LE(r.y + r.height, screen.y) << object->GetPath();
    GameObject* hit = engine::UiEvents::HitTest(r.Center());
    EXPECT_TRUE(IsWithin(hit, object)) << object->GetPath() << " is covered by " << (hit ? hit->GetPath() : "nothing");
  }
  Vec2 Centre(const std::string& path) {
    return Object(path)->GetComponent<engine::RectTransform>()->GetScreenRect().Center();
  }
};

const Vec2 kScreens[] = {{1280, 720}, {2340, 1080}, {960, 540}, {2048, 1536}};

TEST_F(HudLayoutTest, EveryShownControlLiesOnScreenAndTakesATouchAtItsCentre) {
  for (const Vec2 screen : kScreens) {
    for (const int scheme : {1, 2}) {
      SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << ", Controls " << scheme);
      GetEngine().SetScreenSize(screen);
      Ok("pref int SelectedMode 1");  // the city mode shows the nitro button
      Ok("pref int Controls " + std::to_string(scheme));
      StartLevel();
      ConfirmTimedObjective();
      Frames(1);

      std::vector<GameObject*> controls;
      CollectControls(Object("HUD"), controls);
      for (const char* steering :
           {"@GameplayScript.GameButtons[0]", "@GameplayScript.GameButtons[1]", "@GameplayScript.GameButtons[2]"}) {
        if (IsActive(steering)) controls.push_back(Object(steering));
      }
      EXPECT_GE(controls.size(), 4u);  // steering, nitro, reset and pause at least
      for (GameObject* control : controls) ExpectReachable(control);

      // Where a phone game puts them: pause top right, time top centre, steering bottom left.
      const Vec2 pause = Centre("HUD/PauseButton");
      EXPECT_GT(pause.x, screen.x * 0.85f);
      EXPECT_GT(pause.y, screen.y * 0.8f);
      const Vec2 time = Centre("HUD/timebar");
      EXPECT_NEAR(time.x, screen.x * 0.5f, 1.0f);
      EXPECT_GT(time.y, screen.y * 0.8f);
      const Vec2 steer = Centre(scheme == 1 ? "@GameplayScript.GameButtons[2]" : "@GameplayScript.GameButtons[0]");
      EXPECT_LT(steer.x, screen.x * 0.3f);
      EXPECT_LT(steer.y, screen.y * 0.4f);
    }
  }
}

struct DialogCase {
  const char* open;  // an operation that opens it; null: open from the start
  const char* dialog;
};

TEST_F(HudLayoutTest, AnOpenDialogCoversTheControlsAndKeepsItsButtonsReachable) {
  const DialogCase cases[] = {
      {nullptr, "HUD/ObjectiveDialog"},
      {"ShowGameComplete", "HUD/GameCompleteDialog"},
      {"ShowGameOver", "HUD/GameFailDialog"},
      {"pausebuttonclicked", "HUD/pausedialouge"},
  };
  for (const Vec2 screen : kScreens) {
    for (const DialogCase& c : cases) {
      SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << ", " << c.dialog);
      GetEngine().SetScreenSize(screen);
      Ok("pref int SelectedMode 1");
      StartLevel();
      if (c.open != nullptr) {
        ConfirmTimedObjective();
        Ok(std::string("call @GameplayScript GameplayScript ") + c.open);
      }
      ASSERT_TRUE(IsActive(c.dialog));
      std::vector<GameObject*> buttons;
      CollectControls(Object(c.dialog), buttons);
      EXPECT_GE(buttons.size(), 1u);
      for (GameObject* button : buttons) ExpectReachable(button);
      // The city mode's nitro button is put away with the other controls while a dialog is
      // open, and the dialog takes the touches where it was.
      EXPECT_FALSE(IsActive("HUD/nitrobutton"));
      EXPECT_TRUE(IsWithin(engine::UiEvents::HitTest(Centre("HUD/nitrobutton")), Object(c.dialog)));
    }
  }
}

}  // namespace
}  // namespace game
