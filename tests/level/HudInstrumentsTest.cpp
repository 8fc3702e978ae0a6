// The speedometer, the bus marker and the scrolling guide arrow on the DrivingTest scene.
#include <cmath>
#include <optional>

#include "TestSupport.h"
#include "level/Arrow.h"
#include "level/SpeedMeter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace {

using namespace engine;

/// The signed angle about z of a local rotation, degrees in (-180, 180].
float RollOf(const Transform& t) {
  return DeltaAngle(0.0f, t.GetLocalEulerAngles().z);
}

class HudInstrumentsTest : public testing_support::GameFixture {};

TEST_F(HudInstrumentsTest, SpeedometerShowsThreeUnitsPerMetrePerSecondWithUnlimitedNeedle) {
  struct Case {
    std::optional<float> busSpeed;  // m/s published; none: the key is missing
    const char* label;
    float needle;  // degrees
  };
  const Case cases[] = {
      {-5.0f, "15", -12.0f},                              // reversing at 5 m/s
      {std::nullopt, "0", 0.0f},                          // nothing published yet
      {0.0f, "0", 0.0f},         {12.9f, "38", -30.96f},  // the fraction is cut off, not rounded
      {33.25f, "99", -79.8f},                             // 99.75 shows 99
      {70.0f, "210", -168.0f},                            // past the dial: the needle has no end stop
  };
  Preferences::SetInt("SelectedBus", 1);
  Load("DrivingTest");
  Object("Cars")->SetActive(false);  // no bus publishes over the values set here
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Preferences::DeleteAll();
    if (c.busSpeed) Preferences::SetFloat("BusSpeed", *c.busSpeed);
    Frames(1);
    EXPECT_EQ(Ok("get Canvas/Controls/SpeedMeter/SpeedText")["text"], c.label);
    EXPECT_NEAR(RollOf(Object("Canvas/Controls/SpeedMeter/Needle")->GetTransform()), c.needle, 0.01f);
    EXPECT_NEAR(Ok("field Canvas/Controls/SpeedMeter SpeedMeter finalAngle")["value"].get<float>(), c.needle, 0.01f);
  }
}

// A broken speed (NaN or infinite from a bus whose physics failed, or absurdly large) shows a
// number in range and never reaches the integer conversion out of range.
TEST_F(HudInstrumentsTest, SpeedometerGuardsNonFiniteAndHugeSpeeds) {
  const std::pair<float, const char*> cases[] = {
      {std::nanf(""), "0"}, {INFINITY, "0"}, {-INFINITY, "0"}, {1e30f, "99999"}, {-1e30f, "99999"}};
  Preferences::SetInt("SelectedBus", 1);
  Load("DrivingTest");
  Object("Cars")->SetActive(false);
  Frames(1);
  for (const auto& [speed, label] : cases) {
    SCOPED_TRACE(label);
    Preferences::SetFloat("BusSpeed", speed);
    Frames(1);
    EXPECT_EQ(Ok("get Canvas/Controls/SpeedMeter/SpeedText")["text"], label);
    EXPECT_TRUE(std::isfinite(RollOf(Object("Canvas/Controls/SpeedMeter/Needle")->GetTransform())) ||
                std::abs(speed) > 1e29f);
  }
}

TEST_F(HudInstrumentsTest, MarkerHoversAboveSelectedBusAtItsOwnHeightAndTurnsWithIt) {
  Preferences::SetInt("SelectedBus", 2);
  Load("DrivingTest");
  Frames(2);
  GameObject* bus = Object("Cars")->GetChild(1);
  ASSERT_TRUE(bus->IsActiveInHierarchy());
  Transform& marker = Object("BusMarker")->GetTransform();
  const float height = marker.GetPosition().y;
  // Drive off turning, then lift the bus as a ramp would: the marker keeps its height.
  Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput 1");
  Ok("call @VehicleStandardInput VehicleStandardInput SetSteerInput 0.5");
  Object("Canvas/Controls/Steering")->SetActive(false);  // the wheel would centre the steering
  Seconds(6);
  bus->GetTransform().SetPosition(bus->GetTransform().GetPosition() + Vec3(0, 2.5f, 0));
  Frames(1);
  const Vec3 b = bus->GetTransform().GetPosition();
  EXPECT_NEAR(marker.GetPosition().x, b.x, 0.3f);
  EXPECT_NEAR(marker.GetPosition().z, b.z, 0.3f);
  EXPECT_FLOAT_EQ(marker.GetPosition().y, height);
  const Vec3 angles = marker.GetEulerAngles();
  EXPECT_GT(std::abs(DeltaAngle(0.0f, bus->GetTransform().GetEulerAngles().y)), 20.0f) << "the bus has turned";
  EXPECT_NEAR(DeltaAngle(angles.y, bus->GetTransform().GetEulerAngles().y), 0.0f, 1.0f);
  EXPECT_NEAR(angles.z, 90.0f, 0.01f);
}

TEST_F(HudInstrumentsTest, GuideArrowScrollsWithGameTimeAndStopsWhilePaused) {
  Preferences::SetInt("SelectedBus", 1);
  Load("DrivingTest");
  Frames(1);
  auto* renderer = Object("GuideArrow/Quad")->GetComponent<MeshRenderer>();
  Seconds(2);
  const float t = static_cast<float>(Time::GetTime());
  EXPECT_NEAR(renderer->material.mainTextureOffset.x, -0.5f * t, 1e-4f);
  EXPECT_EQ(renderer->material.mainTextureOffset.y, 0.0f);
  const Vec2 paused = renderer->material.mainTextureOffset;
  Time::SetTimeScale(0.0f);
  Seconds(1);
  EXPECT_EQ(renderer->material.mainTextureOffset, paused);
  Time::SetTimeScale(1.0f);
}

}  // namespace
