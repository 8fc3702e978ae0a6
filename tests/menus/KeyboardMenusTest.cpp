// The menus played with keys alone: a focus frame that the arrows move between the buttons on
// screen, Return pressing the focused one, Backspace the screen's way back, and a mouse that
// hides the frame again.
#include <string>

#include "MenuFixture.h"
#include "controls/MenuFocus.h"
#include "platform/input/InputBindings.h"

using namespace engine;

namespace menus_test {
namespace {

class KeyboardMenusTest : public MenuFixture {
 protected:
  std::string Focused() {
    const Json value = Ok("field #MenuFocus MenuFocus focused")["value"];
    return value.is_string() ? value.get<std::string>() : "<none>";
  }
  bool FrameShown() { return Ok("field #MenuFocus MenuFocus shown")["value"].get<bool>(); }
  void Press(const std::string& key) { Ok("key press " + key); }
  // Presses `key` until `path` has the focus, at most `limit` times.
  void MoveTo(const std::string& key, const std::string& path, int limit = 8) {
    for (int i = 0; i < limit && Focused() != path; ++i) Press(key);
    ASSERT_EQ(Focused(), path);
  }
};

TEST_F(KeyboardMenusTest, FromTheSplashToALevelAndBackOutWithKeysAlone) {
  Load("Splash");
  Ok("until-scene MainMenu 4");
  Frames(1);
  EXPECT_EQ(Focused(), "Canvas/MainMenuButtons/PlayButton") << "the main action first";
  Press("Down");
  EXPECT_TRUE(FrameShown()) << "the first key shows the frame";
  EXPECT_EQ(Focused(), "Canvas/MainMenuButtons/PlayButton") << "and does not move it yet";
  Press("Down");
  EXPECT_EQ(Focused(), "Canvas/MainMenuButtons/MoreAppsButton");
  MoveTo("Up", "Canvas/MainMenuButtons/PlayButton");
  Press("Return");
  Ok("until-scene ModeSelection 5");
  Frames(1);

  MoveTo("Right", "Canvas/StuntModeButton");
  Press("Return");
  Ok("until-scene LevelSelection 5");
  Frames(1);

  // The pages of the level list: the locked tiles are passed over, and right of the last
  // open tile is the next page button.
  EXPECT_EQ(Focused(), "Canvas/Levels/Level1");
  Press("Right");
  EXPECT_EQ(Focused(), "Canvas/Pages/NextPage");
  Press("Return");
  Frames(1);
  ASSERT_TRUE(IsActive("Canvas/Levels/Level11"));
  MoveTo("Left", "Canvas/Pages/PreviousPage");
  Press("Return");
  Frames(1);
  ASSERT_TRUE(IsActive("Canvas/Levels/Level1"));
  EXPECT_EQ(Focused(), "Canvas/Levels/Level1") << "the page button went: back to the screen's start";

  Press("Return");
  Ok("until-scene BusSelection 10");
  Frames(1);

  EXPECT_EQ(Focused(), "Canvas/SelectButton");
  Press("Return");
  Ok("until-scene Level1 10");
  Frames(1);

  // The objective dialog, then driving: the arrows are the bus's and the frame goes.
  EXPECT_EQ(Focused(), "HUD/ObjectiveDialog/Panel/OkButton");
  Press("Return");
  Frames(1);
  ASSERT_FALSE(IsActive("HUD/ObjectiveDialog"));
  Ok("key down Up");
  Frames(30);
  EXPECT_FLOAT_EQ(Ok("field @VehicleStandardInput VehicleStandardInput MyRaceInput")["value"].get<float>(), 1.0f);
  EXPECT_FALSE(FrameShown());
  Ok("key up Up");

  // The pause dialog starts on Resume; Home leads out.
  Press("P");
  Frames(1);
  EXPECT_EQ(Focused(), "HUD/pausedialouge/Panel/ResumeButton");
  Press("Down");  // shows the frame
  MoveTo("Right", "HUD/pausedialouge/Panel/HomeButton");
  Press("Return");
  Ok("until-scene MainMenu 10");
  Frames(1);
  EXPECT_TRUE(DrainErrors().empty());
}

// Backspace (or a pad's B) presses the screen's way back; a screen without one ignores it.
TEST_F(KeyboardMenusTest, BackspaceWalksTheChainBackAndClosesDialogs) {
  Ok("pref int SelectedMode 2");  // the garage was entered from the level list
  Open("BusSelection");
  Press("Backspace");
  Ok("until-scene LevelSelection 5");
  Frames(1);
  Press("Backspace");
  Ok("until-scene ModeSelection 5");
  Frames(1);
  Press("Backspace");
  Ok("until-scene MainMenu 5");
  Frames(1);

  // The exit dialog: "no" is its way back, and the buttons come back.
  MoveTo("Down", "Canvas/MainMenuButtons/QuitButton");
  Press("Return");
  Frames(1);
  ASSERT_FALSE(IsActive("Canvas/MainMenuButtons"));
  Press("Backspace");
  Frames(1);
  EXPECT_TRUE(IsActive("Canvas/MainMenuButtons"));
  Press("Backspace");  // nothing to go back to from the main menu
  Frames(5);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  EXPECT_TRUE(IsActive("Canvas/MainMenuButtons"));
}

// Rebinding a key from the keyboard: Return starts the wait, and the wait takes the next key
// (neither that Return nor the arrows move the focus meanwhile).
TEST_F(KeyboardMenusTest, AKeyIsRebindableWithTheKeyboardAlone) {
  Open("Settings");
  Press("Up");
  MoveTo("Up", "Settings/Keys/Horn/Key1");
  Press("Return");
  Press("Left");
  EXPECT_EQ(Focused(), "Settings/Keys/Horn/Key1");
  EXPECT_EQ(engine::InputBindings::GetBoundKey(engine::InputAction::Horn, 0), engine::Key::Left)
      << "the key pressed after Return is the new one";
  EXPECT_EQ(engine::InputBindings::GetBoundKey(engine::InputAction::SteerLeft, 0), engine::Key::H) << "swapped";
  Press("Left");
  EXPECT_NE(Focused(), "Settings/Keys/Horn/Key1") << "the arrows move the focus again";
}

// A full-screen ad: only its close button can take the focus, once it shows, and Return
// presses it.
TEST_F(KeyboardMenusTest, TheCloseButtonOfAFullScreenAdTakesTheFocus) {
  Ok("ads fill admob interstitial 1");
  Open("MainMenu");
  Seconds(0.6f);
  Press("Down");
  Ok("call @AdmobScript AdmobScript ShowInterstital");
  ASSERT_EQ(Ok("ads state")["fullscreen"], "interstitial");
  Press("Return");  // nothing to press before the close button: the menu under it is out of reach
  EXPECT_EQ(Ok("ads state")["fullscreen"], "interstitial");
  EXPECT_EQ(ActiveScene(), "MainMenu");
  Ok("until AdScreen/FullScreen/Close active 5");
  Frames(1);
  EXPECT_EQ(Focused(), "AdScreen/FullScreen/Close");
  Press("Return");
  EXPECT_EQ(Ok("ads state")["fullscreen"], nullptr);
  Frames(1);
  EXPECT_EQ(Focused(), "Canvas/MainMenuButtons/PlayButton");
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

// The arrows never reach the ad banner: a driver still pressing Up and Left as the lost dialog
// opens stays on the dialog's own buttons (the banner is about as big as one and above them).
TEST_F(KeyboardMenusTest, TheArrowsStayOnTheLostDialogAndNeverReachTheBanner) {
  Ok("ads fill admob banner 1");
  Load("Splash");  // the ads start with the game
  Ok("until-scene MainMenu 4");
  Ok("load Level1");
  Ok("until-scene Level1 10");
  Frames(1);
  Press("Return");  // the objective's OK
  Frames(1);
  Ok("call @GameplayScript GameplayScript ShowGameOver");
  Seconds(1.0f);
  ASSERT_EQ(Ok("ads state")["bannerShown"], true);
  // Up as the driver still presses it: the frame shows, then goes no further than the dialog.
  for (const char* key : {"Up", "Up", "Left", "Up"}) {
    Press(key);
    const std::string focused = Focused();
    EXPECT_EQ(focused.rfind("HUD/", 0), 0u) << "after " << key << ": " << focused;
  }
}

// A mouse or finger hides the frame; the focus follows the button it touched.
TEST_F(KeyboardMenusTest, APointerHidesTheFrameUntilTheNextKey) {
  Open("ModeSelection");
  Press("Right");
  ASSERT_TRUE(FrameShown());
  for (auto kind : {engine::PointerEvent::Kind::Down, engine::PointerEvent::Kind::Up}) {
    // Off every button: a touch of the empty screen.
    GetEngine().QueuePointer(engine::PointerEvent{kind, engine::Vec2(640.0f, 700.0f), 0});
  }
  Frames(1);
  EXPECT_FALSE(FrameShown());
  Press("Left");
  EXPECT_TRUE(FrameShown());
}

}  // namespace
}  // namespace menus_test
