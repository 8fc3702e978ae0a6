// The effects where the game uses them: the police car's light bar in the fine scene and the
// shine sweeping over the main menu's PLAY button.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using testing_support::GameFixture;

// Loads the game's own scenes and checks that light, sky, flares, the menu button's shine and the
// dialogs' pop-in appear there as the player would see them. Each test loads a scene, steps the
// engine frame by frame and reads components back, mostly through object paths. Preferences are
// set before the load, so the scene starts with them already in place. Conditions that must hold
// throughout are asserted inside the frame loop, while counts and extremes are gathered there and
// judged after it.
class EffectsInGameTest : public GameFixture {
 protected:
  // A lamp counts as lit only if its flare is enabled and the object and its parents are active,
  // so switching off either one makes it dark. A missing lamp or flare records a failure and
  // returns false, which lets the caller's loop go on.
  bool Glows(const std::string& path) {
    engine::GameObject* lamp = Object(path);
    auto* flare = lamp != nullptr ? lamp->GetComponent<engine::LensFlare>() : nullptr;
    EXPECT_NE(flare, nullptr) << path;
    return flare != nullptr && flare->IsEnabled() && lamp->IsActiveInHierarchy();
  }
};

// Each level's look, on a level of each: the day keeps the scene's sun, the late afternoon and
// the night replace its light, sky and fog, and at night the street lamps glow and every bus
// drives with its headlights on.
TEST_F(EffectsInGameTest, EachLooksLightSkyAndHeadlightsReachTheLevel) {
  struct Case {
    const char* scene;
    bool replaced;  // the sun is the look's, not the scene's
    engine::Color sun;
    float intensity;
    float fogEnd;
    engine::Color sky;
    bool night;
  };
  // The numbers in the Level1 row are never compared, because replaced is false there. In the
  // other rows sky is checked twice, as the fog colour and as the camera's background, so the two
  // have to match.
  const Case cases[] = {
      {"Level1", false, {}, 0.0f, 0.0f, {}, false},
      {"Level13", true, {1.0f, 0.72f, 0.45f, 1.0f}, 0.95f, 480.0f, {0.93f, 0.62f, 0.42f, 1.0f}, false},
      {"Level2", true, {0.55f, 0.62f, 0.85f, 1.0f}, 0.28f, 300.0f, {0.03f, 0.04f, 0.09f, 1.0f}, true},
  };
  Ok("pref int SelectedMode 2");
  Ok("pref int SelectedBus 1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Load(c.scene);
    Frames(2);
    auto* sun = engine::FindObjectOfType<engine::Light>();
    ASSERT_NE(sun, nullptr);
    // A default-constructed light is the yardstick for the day: the scene's sun must still have
    // the default colour and intensity.
    const engine::Light plain;
    if (c.replaced) {
      EXPECT_EQ(sun->color, c.sun);
      EXPECT_FLOAT_EQ(sun->intensity, c.intensity);
      EXPECT_FLOAT_EQ(sun->fogEnd, c.fogEnd);
      EXPECT_EQ(sun->fogColor, c.sky);
      ASSERT_NE(engine::Camera::GetMain(), nullptr);
      EXPECT_EQ(engine::Camera::GetMain()->backgroundColor, c.sky);
    } else {
      EXPECT_EQ(sun->color, plain.color) << "the day keeps the scene's own sun";
      EXPECT_FLOAT_EQ(sun->intensity, plain.intensity);
    }
    for (const char* lamp :
         {"Cars/Bus01/body/HeadlightL", "Cars/Bus01/body/HeadlightR", "Cars/Bus02/body/HeadlightL"}) {
      engine::GameObject* headlight = Object(lamp);
      ASSERT_NE(headlight, nullptr);
      auto* flare = headlight->GetComponent<engine::LensFlare>();
      // By day a headlight without a flare passes just like one with a disabled flare; at night
      // the flare must exist and be enabled.
      EXPECT_EQ(flare != nullptr && flare->IsEnabled(), c.night) << lamp;
      if (c.night) {
        EXPECT_EQ(headlight->GetComponent<engine::MeshRenderer>()->material.mainColor,
                  engine::Color(1.0f, 0.96f, 0.8f, 1.0f))
            << lamp;
      }
    }
    // Both totals are needed: at night lampsLit == lamps would also hold for 0 == 0, so lamps must
    // be above zero as well.
    int lampsLit = 0, lamps = 0;
    GetEngine().ForEachScene([&](engine::Scene& scene) {
      for (engine::Component* component : scene.GetComponents()) {
        auto* flare = dynamic_cast<engine::LensFlare*>(component);
        if (flare == nullptr || flare->GetGameObject()->GetName() != "LampGlow") continue;
        ++lamps;
        lampsLit += flare->IsEnabled();
      }
    });
    if (c.night) {
      EXPECT_GT(lamps, 0);
      EXPECT_EQ(lampsLit, lamps);
    } else {
      EXPECT_EQ(lampsLit, 0);
    }
  }
}

// Steps 300 frames, five seconds at 60 a second, and counts the lit frames of each colour. A fifth
// of 300 is 60, and the margin of 8 accepts 52 to 68.
TEST_F(EffectsInGameTest, ThePoliceLightsFlashInTurnAndAreNeverOnTogether) {
  Load("Level3");
  int blueFrames = 0, redFrames = 0;
  for (int frame = 0; frame < 5 * 60; ++frame) {
    Frames(1);
    const bool blue = Glows("PoliceCar/LightBar/Blue"), red = Glows("PoliceCar/LightBar/Red");
    ASSERT_FALSE(blue && red) << "both lit at frame " << frame;
    blueFrames += blue;
    redFrames += red;
  }
  // Two flashes of 0.1 s per colour a second: about a fifth of the time each.
  EXPECT_NEAR(blueFrames, 60, 8);
  EXPECT_NEAR(redFrames, 60, 8);
}

// Follows the strip's anchored x on every frame to count sweeps and find its extremes, and on
// every sixth frame inspects the vertices that would be drawn. The strip itself may travel beyond
// the button; only its drawn part has to stay inside.
TEST_F(EffectsInGameTest, TheShineSweepsAcrossThePlayButtonAndStaysInsideIt) {
  Load("MainMenu");
  const std::string shinePath = "Canvas/MainMenuButtons/PlayButton/ShineMask/Shine";
  auto* shine = Object(shinePath)->GetComponent<engine::RectTransform>();
  const engine::ScreenRect button =
      Object("Canvas/MainMenuButtons/PlayButton")->GetComponent<engine::RectTransform>()->GetScreenRect();
  // The batch's vertices carry no object name, so the strip is recognised by its colour.
  const engine::Color shineColour = Object(shinePath)->GetComponent<engine::Image>()->color;
  float lowest = 1e9f, highest = -1e9f;
  int sweeps = 0;
  float last = shine->anchoredPosition.x;
  int drawn = 0;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    Frames(1);
    const float x = shine->anchoredPosition.x;
    if (x < last) ++sweeps;  // the jump back after a sweep
    last = x;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    if (frame % 6 != 0) continue;
    // What is drawn of the strip never reaches past the button.
    engine::UiBatch batch;
    batch.Build(GetEngine(), {});
    for (const engine::UiVertex& v : batch.GetVertices()) {
      if (v.kind != 0.0f || !glm::all(glm::epsilonEqual(v.color, shineColour, 1e-3f))) continue;
      // Other elements may share the colour, so vertices more than one unit above or below the
      // button are left out.
      if (v.position.y < button.y - 1.0f || v.position.y > button.y + button.height + 1.0f) continue;
      ++drawn;
      ASSERT_GE(v.position.x, button.x - 1e-3f) << "frame " << frame;
      ASSERT_LE(v.position.x, button.x + button.width + 1e-3f) << "frame " << frame;
    }
  }
  // Without a single matching vertex the bounds checks in the loop would never have run, and the
  // test would pass without proving anything.
  EXPECT_GT(drawn, 0) << "the strip was drawn at times";
  EXPECT_LT(lowest, -200.0f);
  EXPECT_GT(highest, 200.0f) << "the shine crossed the button";
  EXPECT_GE(sweeps, 2) << "and keeps sweeping";
}

// Compares the panel's scale one frame after opening with its scale 0.4 s later, first in the
// running game and then with the time scale at 0. The second dialog can only reach full size if
// its pop-in does not depend on scaled time.
TEST_F(EffectsInGameTest, DialogsPopInAlsoOverAPausedGame) {
  Ok("pref int SelectedBus 1");
  Load("Level1");
  auto scale = [&](const std::string& path) { return Object(path)->GetTransform().GetLocalScale().x; };
  Frames(1);
  EXPECT_LT(scale("HUD/ObjectiveDialog/Panel"), 0.95f) << "grows in";
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(scale("HUD/ObjectiveDialog/Panel"), 1.0f);
  Ok("tap HUD/ObjectiveDialog/Panel/OkButton");
  Frames(5);
  Ok("tap HUD/PauseButton");
  EXPECT_EQ(Ok("state")["timeScale"], 0.0);
  Frames(1);
  EXPECT_LT(scale("HUD/pausedialouge/Panel"), 0.95f);
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(scale("HUD/pausedialouge/Panel"), 1.0f) << "in real time, while the game stands still";
}

}  // namespace
