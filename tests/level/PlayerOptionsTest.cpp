// The options for every player, on the real levels: the HUD grows with the text and HUD size
// and its buttons never overlap on any screen; a high-contrast look for the bays, the guides,
// the bus marker and the map inset; pedals that stay down after a tap; captions for what is
// heard; a steady cockpit and a stunt jump without the slow-motion zoom.
#include <algorithm>

#include "CityLevel.h"
#include "controls/VehicleStandardInput.h"
#include "level/HighContrastLook.h"
#include "level/Subtitles.h"
#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/GameSettings.h"

using namespace engine;

namespace game {
namespace {

// What the HUD lays out: it must all be on screen, and none of it over another.
const char* const kHudParts[] = {
    "HUD/Meter",
    "HUD/timebar",
    "HUD/PauseButton",
    "HUD/resetbutton",
    "HUD/hornbutton",
    "HUD/cameraviewbutton",
    "HUD/nitrobutton",
    "HUD/nitrobar",
    "HUD/ParkingGauge",
    "HUD/Controls/Brake",
    "HUD/Controls/Accelerator",
    "HUD/Controls/SpeedMeter",
    "HUD/Controls/LeftButton",
    "HUD/Controls/RightButton",
    "HUD/Controls/Steering",
};

class PlayerOptionsTest : public CityLevel {
 protected:
  void StartLevel1(int controls = 2) {
    Ok("pref int SelectedMode 2");
    Ok("pref int CurrentLevel 1");
    Ok("pref int Controls " + std::to_string(controls));
    StartLevel("Level1");
    ConfirmObjective();
    Frames(2);
  }
  engine::ScreenRect RectOf(const std::string& path) {
    return Object(path)->GetComponent<engine::RectTransform>()->GetScreenRect();
  }
  VehicleStandardInput& Input() { return *Object("VehicleInput")->GetComponent<VehicleStandardInput>(); }
};

bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(PlayerOptionsTest, TheHudGrowsWithItsSizeAndNothingOverlapsOnAnyScreen) {
  const engine::Vec2 kScreens[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2400, 1080}, {844, 390}};
  for (int controls : {1, 2}) {
    for (const engine::Vec2 screen : kScreens) {
      GetEngine().SetScreenSize(screen);
      float pauseAtDesign = 0.0f;
      for (float scale = 1.0f; scale <= kMaxHudScale + 1e-4f; scale += 0.05f) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << ", controls " << controls << ", size "
                                        << scale);
        Ok("pref float HudScale " + std::to_string(scale));
        StartLevel1(controls);
        Object("HUD/ParkingGauge")->SetActive(true);  // shown while the bus stands in a bay
        Frames(1);
        std::vector<std::pair<std::string, engine::ScreenRect>> shown;
        for (const char* part : kHudParts) {
          if (IsActive(part)) shown.emplace_back(part, RectOf(part));
        }
        ASSERT_GE(shown.size(), 10u);
        for (size_t i = 0; i < shown.size(); ++i) {
          const auto& [name, r] = shown[i];
          EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screen.x + 0.5f &&
                      r.y + r.height <= screen.y + 0.5f)
              << name << " leaves the screen: " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
          for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(Overlap(r, shown[j].second)) << name << " overlaps " << shown[j].first;
          }
        }
        // The buttons grow with the size; on a screen of another shape (a wide phone, a 4:3
        // tablet) only as far as the HUD still fits.
        const float grown = engine::Canvas::GetHudScale();
        if (std::abs(screen.x / screen.y - 16.0f / 9.0f) < 0.01f) {
          EXPECT_FLOAT_EQ(grown, GameSettings::Get(Setting::HudScale));
        }
        EXPECT_GE(grown, 1.0f);
        const float pause = RectOf("HUD/PauseButton").width;
        if (scale == 1.0f) pauseAtDesign = pause;
        EXPECT_NEAR(pause, pauseAtDesign * grown, 0.5f);
      }
    }
  }
}

TEST_F(PlayerOptionsTest, HighContrastRecoloursTheBaysGuidesAndMarkerAndFramesTheInset) {
  StartLevel1();
  const char* kBayPaint = "Stop1/Marker/Paint";
  const engine::Color own = Object(kBayPaint)->GetComponent<engine::MeshRenderer>()->material.mainColor;
  EXPECT_EQ(GetEngine().GetActiveScene()->FindByName("InsetFrame", true), nullptr) << "off by default";

  Ok("pref int HighContrast 1");  // as the in-level settings would
  Frames(1);
  auto colour = [&](const std::string& path) {
    return Object(path)->GetComponent<engine::MeshRenderer>()->material.mainColor;
  };
  EXPECT_EQ(colour(kBayPaint), HighContrastLook::kBayPaintColour);
  EXPECT_EQ(colour("Stop1/Marker/Beacon"), HighContrastLook::kMarkerColour);
  EXPECT_EQ(colour("BusMarker/Ball"), HighContrastLook::kBusMarkerColour);
  // Stops not shown yet take the look too, for when they come.
  EXPECT_EQ(Object("Stop2")
                ->GetTransform()
                .Find("Marker/Paint")
                ->GetGameObject()
                .GetComponent<engine::MeshRenderer>()
                ->material.mainColor,
            HighContrastLook::kBayPaintColour);
  engine::GameObject* frame = GetEngine().GetActiveScene()->FindByName("InsetFrame", true);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsActiveInHierarchy());
  // The frame lies along the map's window in the top-left corner.
  const engine::ScreenRect top = frame->GetChild(2)->GetComponent<engine::RectTransform>()->GetScreenRect();
  EXPECT_NEAR(top.y, 0.90f * 720.0f - HighContrastLook::kFrameWidth / 2.0f, 1.0f);

  Ok("pref int HighContrast 0");
  Frames(1);
  EXPECT_EQ(colour(kBayPaint), own);
  EXPECT_FALSE(frame->IsActiveInHierarchy());
}

TEST_F(PlayerOptionsTest, LatchedPedalsStayDownAfterATapUntilTappedAgain) {
  struct Case {
    bool latch;
    const char* taps;  // A accelerator, B brake
    float race;        // the pedal value after them
  };
  const Case kCases[] = {
      {false, "A", 0.0f},  {true, "A", 1.0f},   {true, "AA", 0.0f},
      {true, "AB", -1.0f}, {true, "ABB", 0.0f}, {false, "AB", 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.latch ? "latched " : "held ") << c.taps);
    Ok(std::string("pref int LatchPedals ") + (c.latch ? "1" : "0"));
    StartLevel1();
    for (const char* t = c.taps; *t != '\0'; ++t) {
      Ok(*t == 'A' ? "tap HUD/Controls/Accelerator" : "tap HUD/Controls/Brake");
      Frames(1);
    }
    EXPECT_EQ(Input().MyRaceInput, c.race);
  }
  // A latched accelerator drives the bus on its own, and lets go when the run is over.
  Ok("pref int LatchPedals 1");
  StartLevel1();
  const engine::Vec3 start = BusPosition();
  Ok("tap HUD/Controls/Accelerator");
  Seconds(3.0f);
  EXPECT_GT(glm::length(BusPosition() - start), 3.0f);
  Ok("call @GameplayScript GameplayScript ShowGameOver");
  Frames(1);
  EXPECT_EQ(Input().MyRaceInput, 0.0f);
}

TEST_F(PlayerOptionsTest, SubtitlesCaptionTheHornAndDoorsOnlyWhenAskedFor) {
  StartLevel1();
  Ok("tap HUD/hornbutton");
  Frames(1);
  EXPECT_EQ(Subtitles::Current(), "") << "off by default";
  EXPECT_EQ(GetEngine().GetActiveScene()->FindRoot("Subtitles"), nullptr);

  Ok("pref int Subtitles 1");
  Ok("tap HUD/hornbutton");
  Frames(1);
  EXPECT_EQ(Subtitles::Current(), "[HORN]");
  EXPECT_TRUE(IsActive("Subtitles/Panel"));
  EXPECT_EQ(TextOf("Subtitles/Panel/Line"), "[HORN]");
  Ok("call @BusSounds BusSounds PlayDoor");
  EXPECT_EQ(TextOf("Subtitles/Panel/Line"), "[DOORS OPEN WITH A HISS]");
  Seconds(Subtitles::kShowTime + 0.5f);
  EXPECT_EQ(Subtitles::Current(), "");
  EXPECT_FALSE(IsActive("Subtitles/Panel"));
}

TEST_F(PlayerOptionsTest, WithoutCameraShakeTheCockpitKeepsTheHorizonLevelOverTheRamps) {
  float worst[2] = {0.0f, 0.0f};  // as designed, steady
  for (bool steady : {false, true}) {
    SCOPED_TRACE(steady ? "no camera shake" : "as designed");
    Ok(std::string("pref int NoCameraShake ") + (steady ? "1" : "0"));
    Ok("pref int CameraView 2");
    Ok("pref int SelectedMode 2");
    Ok("pref int CurrentLevel 4");
    StartLevel("Level4");
    ConfirmObjective();
    Ok("autopilot on");
    // The level view: the cockpit's downward look along the heading, no roll.
    const float levelPitch = (engine::QuatFromEuler({8.0f, 0.0f, 0.0f}) * engine::Vec3(0.0f, 0.0f, 1.0f)).y;
    float worstTilt = 0.0f;
    for (int i = 0; i < 60 * 20; ++i) {
      Frames(1);
      const engine::Quat rotation = Object("Main Camera")->GetTransform().GetRotation();
      const engine::Vec3 right = rotation * engine::Vec3(1.0f, 0.0f, 0.0f);
      const engine::Vec3 forward = rotation * engine::Vec3(0.0f, 0.0f, 1.0f);
      const float roll = std::abs(right.y), pitch = std::abs(forward.y - levelPitch);
      worstTilt = std::max(worstTilt, glm::degrees(std::asin(std::clamp(std::max(roll, pitch), 0.0f, 1.0f))));
    }
    worst[steady ? 1 : 0] = worstTilt;
  }
  EXPECT_LT(worst[1], 0.01f) << "the steady cockpit keeps the horizon level";
  EXPECT_GT(worst[0], 0.05f) << "the course's ramps and bumps rock the cockpit as designed";
}

TEST_F(PlayerOptionsTest, WithoutTheSlowMotionZoomTheJumpIsSlowButTheCameraStaysBehind) {
  for (bool noZoom : {false, true}) {
    SCOPED_TRACE(noZoom ? "no zoom" : "as designed");
    Ok(std::string("pref int NoSlowMotionZoom ") + (noZoom ? "1" : "0"));
    Ok("pref int CameraView 0");
    Ok("pref int SelectedMode 2");
    Ok("pref int CurrentLevel 4");
    StartLevel("Level4");
    ConfirmObjective();
    Ok("autopilot on");
    auto* camera = Object("Main Camera")->GetComponent<engine::VehicleCameraController>();
    const float distance = camera->distance;
    bool slowed = false, zoomed = false, circled = false;
    for (int i = 0; i < 60 * 40 && !(slowed && (zoomed || noZoom)); ++i) {
      Frames(1);
      slowed = slowed || (engine::Time::TimeScale() < 0.5f && engine::Time::TimeScale() > 0.0f);
      zoomed = zoomed || camera->distance != distance;
      circled = circled || !camera->followVelocity;
    }
    EXPECT_TRUE(slowed) << "the jump is in slow motion either way";
    EXPECT_EQ(zoomed, !noZoom);
    EXPECT_EQ(circled, !noZoom);
  }
}

}  // namespace
}  // namespace game
