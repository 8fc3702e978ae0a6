// Keys drive the bus through the same on-screen controls a finger uses.
#include <sstream>
#include <string>

#include "level/CityLevel.h"
#include "platform/input/DeviceInput.h"

namespace game {
namespace {

class DesktopControlsTest : public CityLevel {
 protected:
  float Race() { return Field("@VehicleStandardInput", "VehicleStandardInput", "MyRaceInput").get<float>(); }
  float Steer() { return Field("@VehicleStandardInput", "VehicleStandardInput", "MySteerInput").get<float>(); }
};

TEST_F(DesktopControlsTest, PedalKeysDriveAndReleaseLikeThePedals) {
  StartLevel("Level1");
  ConfirmObjective();
  Ok("key down Up");
  Ok("seconds 3");
  EXPECT_FLOAT_EQ(Race(), 1.0f);
  EXPECT_GT(engine::Preferences::GetFloat("BusSpeed"), 1.0f);
  Ok("key up Up");
  Ok("frames 1");
  EXPECT_FLOAT_EQ(Race(), 0.0f);
  Ok("key down S");
  Ok("frames 1");
  EXPECT_FLOAT_EQ(Race(), -1.0f);
  Ok("key up S");
  Ok("frames 1");
  EXPECT_FLOAT_EQ(Race(), 0.0f);
}

TEST_F(DesktopControlsTest, SteeringKeysUseTheSchemeOnScreen) {
  // Buttons scheme: the keys press the left and right buttons.
  StartLevel("Level1");
  ConfirmObjective();
  Ok("key down Left");
  Ok("frames 1");
  EXPECT_FLOAT_EQ(Steer(), -1.0f);
  Ok("key up Left");
  Ok("frames 1");
  EXPECT_FLOAT_EQ(Steer(), 0.0f);

  // Wheel scheme: the keys turn the wheel, which steers and springs back on release.
  engine::Preferences::SetInt("Controls", 1);
  StartLevel("Level1");
  ConfirmObjective();
  Ok("key down D");
  Ok("seconds 1");
  EXPECT_FLOAT_EQ(Field("#Steering", "SteeringWheel", "wheelAngle").get<float>(), 200.0f);
  EXPECT_FLOAT_EQ(Steer(), 1.0f);
  Ok("key up D");
  Ok("seconds 1.5");
  EXPECT_FLOAT_EQ(Field("#Steering", "SteeringWheel", "wheelAngle").get<float>(), 0.0f);
}

TEST_F(DesktopControlsTest, PauseKeyPressesThePauseButtonOnlyWhileItIsShown) {
  StartLevel("Level1");
  Ok("key press P");  // the objective dialog is up: the HUD pause button is hidden
  EXPECT_FALSE(IsActive("HUD/pausedialouge"));
  ConfirmObjective();
  Ok("key press P");
  EXPECT_TRUE(IsActive("HUD/pausedialouge"));
  EXPECT_EQ(Ok("state")["timeScale"], 0.0);
}

// P pauses and resumes, and the on-screen pause and resume buttons agree with it in any mix.
TEST_F(DesktopControlsTest, ThePauseKeyTogglesAndAgreesWithTheButtons) {
  struct Case {
    const char* name;
    const char* pause;
    const char* resume;
  };
  const Case cases[] = {
      {"key and key", "key press P", "key press P"},
      {"key, then the resume button", "key press P", "tap op:PauseMenuScript.ResumeButtonClicked"},
      {"the pause button, then the key", "tap op:GameplayScript.pausebuttonclicked", "key press P"},
      {"a tap of the key within a frame each time", "key down P\nkey up P\nframes 1", "key down P\nkey up P\nframes 1"},
  };
  auto run = [this](const std::string& lines) {
    std::stringstream in(lines);
    for (std::string line; std::getline(in, line, '\n');) Ok(line);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel("Level1");
    ConfirmObjective();
    for (int round = 0; round < 2; ++round) {
      run(c.pause);
      Ok("frames 1");
      EXPECT_TRUE(IsActive("HUD/pausedialouge"));
      EXPECT_EQ(Ok("state")["timeScale"], 0.0);
      run(c.resume);
      Ok("frames 1");
      EXPECT_FALSE(IsActive("HUD/pausedialouge"));
      EXPECT_EQ(Ok("state")["timeScale"], 1.0);
      EXPECT_TRUE(IsActive("HUD/PauseButton"));
    }
  }
}

// Taps from the window's devices, each shorter than a frame, on a real level: every one counts,
// and once (a pause tap pauses and stays paused; a horn tap honks).
TEST_F(DesktopControlsTest, ATapShorterThanAFrameCountsOnce) {
  StartLevel("Level1");
  ConfirmObjective();
  engine::DeviceInput devices;
  auto tap = [&devices](engine::Key key) {
    devices.SetKeyboardKey(key, true);
    devices.SetKeyboardKey(key, false);
  };
  tap(engine::Key::H);
  Ok("frames 1");
  EXPECT_TRUE(Object("Cars/Bus01/HornSound")->GetComponent<engine::AudioSource>()->IsPlaying());
  tap(engine::Key::P);
  Ok("frames 5");
  EXPECT_TRUE(IsActive("HUD/pausedialouge"));
  EXPECT_EQ(Ok("state")["timeScale"], 0.0);
  tap(engine::Key::P);
  Ok("frames 5");
  EXPECT_FALSE(IsActive("HUD/pausedialouge"));
  EXPECT_EQ(Ok("state")["timeScale"], 1.0);
}

// The accelerator held across a pause: let go while paused, the bus does not drive on after.
TEST_F(DesktopControlsTest, AKeyReleasedDuringAPauseIsReleasedAfterIt) {
  StartLevel("Level1");
  ConfirmObjective();
  Ok("key down Up");
  Ok("seconds 1");
  Ok("key press P");
  Ok("key up Up");
  Ok("frames 2");
  Ok("key press P");
  Ok("frames 2");
  EXPECT_FALSE(IsActive("HUD/pausedialouge"));
  EXPECT_FLOAT_EQ(Race(), 0.0f);
}

TEST_F(DesktopControlsTest, TheHudResetButtonAsksForAResetAtTheNextStep) {
  StartLevel("Level1");
  ConfirmObjective();
  EXPECT_EQ(Ok("tap HUD/resetbutton")["hit"], "HUD/resetbutton");
  EXPECT_EQ(Field("@VehicleStandardInput", "VehicleStandardInput", "m_doReset"), true);
  Ok("frames 3");
  EXPECT_EQ(Field("@VehicleStandardInput", "VehicleStandardInput", "m_doReset"), false);
}

}  // namespace
}  // namespace game
