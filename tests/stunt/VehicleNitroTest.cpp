// The nitro boost as the player meets it: held on the HUD button it pushes the bus, burns the
// bar, widens the view and lights the afterburners; the stunt mode's bar is filled by the cans
// on the course, the city mode's never runs out; and the button's flame loops.
#include <cmath>
#include <vector>

#include "StuntLevel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

class VehicleNitroTest : public StuntLevel {
 protected:
  void Hold() { Ok("down HUD/nitrobutton"); }
  void Release() { Ok("up HUD/nitrobutton"); }
  bool Clicked() { return Field("Cars/Bus01", "VehicleNitro", "NitroClicked").get<bool>(); }
  bool Burning() { return IsActive("Cars/Bus01/AfterBurner1") && IsActive("Cars/Bus01/AfterBurner2"); }
  bool NitroSoundPlays() { return Object("Sounds/nitrobuttonsound")->GetComponent<engine::AudioSource>()->IsPlaying(); }
  /// Out of any can, on the first deck.
  void PutBusOnFirstDeck() {
    PutBus({0.0f, kDeckY + 0.15f, 30.0f});
    Seconds(0.5f);  // settled on its springs
  }
  /// Drives into the first can of the course and out of it again.
  void CollectFirstCan() {
    PutBusAt("Course/NitroCan1");
    Frames(3);
    PutBusOnFirstDeck();
  }
};

TEST_F(VehicleNitroTest, InTheStuntModeTheButtonWaitsForTheFirstCanWhichFillsTheBarAndIsUsedUp) {
  StartCourse(6);
  EXPECT_EQ(Fuel(), 0.0f);
  Seconds(1.0f);
  EXPECT_FALSE(IsActive("HUD/nitrobutton"));

  PutBusAt("Course/NitroCan1");
  Frames(3);
  EXPECT_TRUE(IsActive("HUD/nitrobutton"));
  EXPECT_EQ(Fuel(), 1.0f);
  engine::GameObject* can = Object("Course/NitroCan1");
  EXPECT_FALSE(can->GetComponent<engine::MeshRenderer>()->IsEnabled());
  EXPECT_FALSE(IsActive("Course/NitroCan1/FireMobile"));
  EXPECT_TRUE(can->IsActiveInHierarchy()) << "the can goes when the bus leaves it";
  PutBusOnFirstDeck();
  EXPECT_FALSE(can->IsActiveInHierarchy());
  EXPECT_FALSE(Field("Cars/Bus01", "VehicleNitro", "nitrobarimage").get<bool>());

  // A can taken with a full bar leaves it full and is used up all the same.
  PutBusAt("Course/NitroCan2");
  Frames(3);
  EXPECT_EQ(Fuel(), 1.0f);
  PutBusOnFirstDeck();
  EXPECT_FALSE(IsActive("Course/NitroCan2"));
  EXPECT_EQ(Fuel(), 1.0f);
}

TEST_F(VehicleNitroTest, HoldingPushesBurnsTheBarAndWidensTheViewWhichNarrowsAfterTheRelease) {
  StartCourse(6);
  CollectFirstCan();
  const float startLook = Field("Cars/Bus01", "VehicleNitro", "startLook").get<float>();
  const float endLook = Field("Cars/Bus01", "VehicleNitro", "EndLook").get<float>();
  EXPECT_FLOAT_EQ(FieldOfView(), startLook);
  EXPECT_LT(BusSpeed(), 0.5f);

  Hold();
  EXPECT_TRUE(Clicked());
  EXPECT_TRUE(Burning());
  EXPECT_TRUE(NitroSoundPlays());
  Seconds(0.25f);
  EXPECT_NEAR(FieldOfView(), startLook + 40.0f * 0.25f, 1.0f);
  Seconds(0.75f);
  EXPECT_NEAR(Fuel(), 0.8f, 0.01f);
  EXPECT_FLOAT_EQ(FieldOfView(), endLook);
  // 10 m/s² straight ahead, with no throttle at all.
  EXPECT_NEAR(BusSpeed(), 10.0f, 1.5f);
  EXPECT_GT(Bus()->GetComponent<engine::Rigidbody>()->GetVelocity().z, 8.0f);

  Release();
  EXPECT_FALSE(Clicked());
  EXPECT_FALSE(Burning());
  EXPECT_FALSE(NitroSoundPlays());
  const float fuel = Fuel();
  Seconds(0.1f);
  EXPECT_NEAR(FieldOfView(), endLook - 6.0f, 1.0f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(FieldOfView(), startLook);
  EXPECT_EQ(Fuel(), fuel);
}

TEST_F(VehicleNitroTest, AtTheTopSpeedOfTheBoostNothingIsPushedOrBurnedAndAWideViewStaysWide) {
  StartCourse(6);
  CollectFirstCan();
  const float endLook = Field("Cars/Bus01", "VehicleNitro", "EndLook").get<float>();
  Hold();
  Seconds(0.8f);
  ASSERT_FLOAT_EQ(FieldOfView(), endLook);
  Ok("set-field Cars/Bus01 VehicleNitro maxVelocity 2");
  const float fuel = Fuel();
  const float speed = BusSpeed();
  ASSERT_GT(speed, 2.0f);
  Seconds(0.5f);
  EXPECT_EQ(Fuel(), fuel);
  EXPECT_LE(BusSpeed(), speed);
  EXPECT_FLOAT_EQ(FieldOfView(), endLook);
  Release();
  Seconds(0.1f);
  EXPECT_LT(FieldOfView(), endLook);
}

TEST_F(VehicleNitroTest, AnEmptyBarInTheStuntModeReleasesTheHeldBoostAndHidesTheButton) {
  StartCourse(6);
  CollectFirstCan();
  Ok("set-field HUD/nitrobar/Fill Image fillAmount 0.01");
  Hold();
  // 0.01 lasts 0.05 s of pushing; the frame after the bar reads 0 lets go.
  Seconds(0.1f);
  EXPECT_EQ(Fuel(), 0.0f);
  EXPECT_FALSE(Clicked());
  EXPECT_FALSE(Burning());
  EXPECT_FALSE(IsActive("HUD/nitrobutton"));
  EXPECT_FALSE(NitroSoundPlays()) << "the player can no longer release a hidden button";
  const float speed = BusSpeed();
  Seconds(0.5f);
  EXPECT_LE(BusSpeed(), speed + 0.05f);
}

TEST_F(VehicleNitroTest, TheCityModeBoostNeverRunsOut) {
  Ok("pref int SelectedMode 1");
  StartLevel("CityStuntMode");
  ConfirmObjective();
  Frames(1);
  EXPECT_TRUE(IsActive("HUD/nitrobutton"));
  EXPECT_FALSE(IsActive("HUD/nitrobar"));
  Ok("set-field HUD/nitrobar/Fill Image fillAmount 0.01");
  Hold();
  Seconds(0.5f);
  EXPECT_EQ(Fuel(), 0.0f);
  EXPECT_TRUE(Clicked());
  EXPECT_TRUE(Burning());
  EXPECT_TRUE(IsActive("HUD/nitrobutton"));
  const float speed = BusSpeed();
  Seconds(0.5f);
  EXPECT_NEAR(BusSpeed() - speed, 5.0f, 1.0f);
  Release();
}

TEST_F(VehicleNitroTest, TheImpulseModeAddsSpeedEachFrameUpToItsLimitWithoutFuelOrAWiderView) {
  StartCourse(6);
  CollectFirstCan();
  Ok("set-field Cars/Bus01 VehicleNitro mode 1");
  Ok("set-field Cars/Bus01 VehicleNitro value 0.5");
  Ok("set-field Cars/Bus01 VehicleNitro maxVelocity 6");
  const float startLook = Field("Cars/Bus01", "VehicleNitro", "startLook").get<float>();
  engine::Camera::GetMain()->fieldOfView = startLook + 15.0f;
  Hold();
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(FieldOfView(), startLook);
  EXPECT_EQ(Fuel(), 1.0f);
  EXPECT_FALSE(Field("Cars/Bus01", "VehicleNitro", "isNitro").get<bool>());
  Seconds(0.5f);
  EXPECT_GE(BusSpeed(), 5.5f);
  EXPECT_LT(BusSpeed(), 7.0f);
  EXPECT_FLOAT_EQ(FieldOfView(), startLook);
  // An unknown mode is refused and logged; the mode stays.
  DrainErrors();
  Ok("set-field Cars/Bus01 VehicleNitro mode 7");
  EXPECT_EQ(Field("Cars/Bus01", "VehicleNitro", "mode"), 1);
  EXPECT_EQ(DrainErrors().size(), 1u);
}

TEST_F(VehicleNitroTest, TheButtonsFlameLoopsFourPicturesAndAGapEveryOneHundredAndFiftyMilliseconds) {
  Ok("pref int SelectedMode 1");
  StartLevel("CityStuntMode");
  ConfirmObjective();
  auto* flame = Object("HUD/nitrobutton/Flame")->GetComponent<engine::Image>();
  EXPECT_FLOAT_EQ(Field("HUD/nitrobutton/Flame", "FlameAnimation", "time").get<float>(), 0.03f);
  // Frames of 5 ms: note when the flame reappears and what it shows.
  std::vector<double> shown;
  std::vector<std::string> sequence;
  bool was = flame->IsEnabled();
  for (int i = 0; i < 200; ++i) {
    GetEngine().Frame(0.005f);
    const bool is = flame->IsEnabled();
    if (is && !was) shown.push_back(GameTime());
    was = is;
    if (shown.empty()) continue;  // from the start of a cycle
    if (is && (sequence.empty() || sequence.back() != flame->sprite)) sequence.push_back(flame->sprite);
    if (!is && !sequence.empty() && sequence.back() != "-") sequence.push_back("-");
  }
  ASSERT_GE(shown.size(), 5u);
  for (size_t k = 1; k < shown.size(); ++k) EXPECT_NEAR(shown[k] - shown[k - 1], 0.15, 0.011);
  ASSERT_GE(sequence.size(), 5u);
  const std::vector<std::string> cycle = {"flame1", "flame2", "flame3", "flame4", "-"};
  EXPECT_EQ(std::vector<std::string>(sequence.begin(), sequence.begin() + 5), cycle);
}

}  // namespace
}  // namespace game
