// The settings screen on its real scene and over a paused level: each value is saved with the
// progress and reaches the engine (the mixer's volumes, the key table, the stick), keys are
// rebound and reset, saved values the game cannot use fall back to their defaults, and the
// settings outlive the run (through the real binary).
#include <cmath>
#include <fstream>

#include "MenuFixture.h"
#include "level/CameraViewScript.h"
#include "level/PauseMenuScript.h"
#include "menus/SettingsScript.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioVolumes.h"
#include "platform/input/InputBindings.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/GameSettings.h"

using namespace engine;

namespace menus_test {
namespace {

using engine::InputAction;
using engine::InputBindings;
using engine::Key;
using game::GameSettings;
using game::Setting;

// Fits the stand-alone settings scene only. Over a paused level the same rows hang under
// "SettingsPanel/Options", so the pause menu test spells its path out.
std::string Row(const char* name) {
  return std::string("Settings/Options/") + name;
}
// Slots count from 0 here as in InputBindings::GetBoundKey, while the buttons count from 1: slot 1
// of the brake is "Settings/Keys/Brake/Key2".
std::string KeyButton(const char* action, int slot) {
  return std::string("Settings/Keys/") + action + (slot == 0 ? "/Key1" : "/Key2");
}

class SettingsTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    Open("Settings");
  }
  std::string Value(const char* row) { return TextOf(Row(row) + "/Value"); }
  // Goes through the row's own button once per step, so the value is stepped, limited, saved and
  // applied just as for a player. More presses than there are steps left test that the row holds
  // at its end.
  void Press(const char* row, const char* button, int times) {
    for (int i = 0; i < times; ++i) Tap(Row(row) + "/" + button);
  }
  /// Loudness of the next 0.1 s the mixer makes of what plays now.
  float MixedLoudness() {
    mixer_.Sync(GetEngine(), 0.0);
    // 4800 frames at 48000 Hz make 0.1 s, and each frame has two floats for the stereo pair.
    // Render takes the count in frames, so the buffer must hold twice that many floats.
    std::vector<float> out(4800 * 2);
    mixer_.Render(out.data(), 4800);
    double sum = 0.0;
    for (float v : out) sum += static_cast<double>(v) * v;
    // Root mean square. It grows in proportion to the volume, so the ratio of two results can be
    // compared with the ratio of two volume settings. The sum is kept in double so that 9600 small
    // squares lose little to rounding.
    return static_cast<float>(std::sqrt(sum / static_cast<double>(out.size())));
  }
  engine::AudioMixer mixer_{48000};
};

TEST_F(SettingsTest, EachRowSavesItsValueAndSetsTheEngine) {
  EXPECT_EQ(Value("MusicVolume"), "100%");
  Press("MusicVolume", "Minus", 3);
  EXPECT_EQ(Value("MusicVolume"), "70%");
  // The value is looked up twice on purpose: in the store, which the next run reads, and in the
  // engine, which the player hears. A row that forgot one of them would still show 70%.
  EXPECT_NEAR(engine::Preferences::GetFloat("MusicVolume"), 0.7f, 1e-5f);
  EXPECT_NEAR(engine::AudioVolumes::GetMusic(), 0.7f, 1e-5f);
  // Nine steps of 10% from 70% would end at 160%, so this reaches the limit and keeps pressing
  // against it.
  Press("MusicVolume", "Plus", 9);
  EXPECT_EQ(Value("MusicVolume"), "100%") << "stops at the top";

  // A row with two choices wraps round: Plus on the default ON gives OFF. The same holds for
  // SpeedUnits below, where Minus on KM/H gives MPH.
  Press("Shadows", "Plus", 1);
  EXPECT_EQ(Value("Shadows"), "OFF");
  EXPECT_EQ(Pref("Shadows"), 0);
  EXPECT_FALSE(engine::GraphicsQuality::GetShadows());
  // Far more presses than the range has steps, so the result is the lower limit of the row, 30%,
  // and not a place on the way.
  Press("DrawDistance", "Minus", 20);
  EXPECT_EQ(Value("DrawDistance"), "30%");
  EXPECT_NEAR(engine::GraphicsQuality::GetDrawDistance(), 0.3f, 1e-5f);
  Press("RenderScale", "Minus", 3);
  EXPECT_EQ(Value("RenderScale"), "70%");
  EXPECT_NEAR(engine::GraphicsQuality::GetRenderScale(), 0.7f, 1e-5f);

  Press("Fullscreen", "Plus", 1);
  EXPECT_TRUE(GetEngine().IsFullscreen());
  EXPECT_EQ(Pref("Fullscreen"), 1);

  // Two steps of 5% on the default of 15%. The dead zone check further down relies on this 0.25.
  Press("StickDeadZone", "Plus", 2);
  EXPECT_NEAR(InputBindings::GetStickDeadZone(), 0.25f, 1e-5f);
  Press("SteerSensitivity", "Plus", 5);
  EXPECT_EQ(Value("SteerSensitivity"), "1.5x");
  // Half way through the live range of the stick, one and a half times as far.
  EXPECT_NEAR(InputBindings::ApplyDeadZone(0.25f + 0.75f * 0.5f), 0.75f, 1e-4f);

  Press("FieldOfView", "Plus", 2);
  EXPECT_EQ(Value("FieldOfView"), "70");
  Press("SpeedUnits", "Minus", 1);
  EXPECT_EQ(Value("SpeedUnits"), "MPH");
  Press("PauseOnFocusLoss", "Plus", 1);
  EXPECT_EQ(Value("PauseOnFocusLoss"), "OFF");
  EXPECT_EQ(Pref("PauseOnFocusLoss"), 0);
}

TEST_F(SettingsTest, TheEffectsVolumeReachesTheMixer) {
  Tap(Row("EffectsVolume") + "/Minus");  // plays the click at 90%
  const float loud = MixedLoudness();
  EXPECT_GT(loud, 0.001f) << "the click sounds";
  Press("EffectsVolume", "Minus", 4);  // 50%, the last click played at it
  // The click at 50% must measure 0.5 / 0.9, about 0.56, of the one at 90%. Comparing the two
  // leaves the clip's own loudness out of the test; the margin is 5% of the first measurement.
  EXPECT_NEAR(MixedLoudness(), loud * 0.5f / 0.9f, loud * 0.05f);
  Press("EffectsVolume", "Minus", 5);
  EXPECT_EQ(Value("EffectsVolume"), "0%");
  // An exact comparison, since samples scaled by a volume of zero sum to exactly zero. Repeated
  // steps of a tenth that stopped a rounding error above zero would show here.
  EXPECT_EQ(MixedLoudness(), 0.0f) << "the effects are silent";
}

TEST_F(SettingsTest, AKeyIsReboundSwappedAndResetToTheDefaults) {
  Tap(KeyButton("Horn", 0));
  EXPECT_EQ(TextOf(KeyButton("Horn", 0) + "/Label"), "...");
  Ok("key press B");
  EXPECT_EQ(TextOf(KeyButton("Horn", 0) + "/Label"), "B");
  // The store holds the number of the enum value, so changing the numbers of Key would change the
  // meaning of progress files already written.
  EXPECT_EQ(Pref("KeyHorn"), static_cast<int>(Key::B));
  EXPECT_EQ(InputBindings::ActionOf(Key::B), InputAction::Horn);
  // The slot's old key is released, not kept beside the new one, so H does nothing now.
  EXPECT_FALSE(InputBindings::ActionOf(Key::H).has_value());

  // A key of another action changes places: accelerate on S, the brake takes Up.
  Tap(KeyButton("Accelerate", 0));
  Ok("key press S");
  EXPECT_EQ(InputBindings::GetBoundKey(InputAction::Accelerate, 0), Key::S);
  // Up, which accelerate gives away, lands in the very slot that S came from. The swap keeps the
  // brake from losing a key and leaves no key with two actions.
  EXPECT_EQ(InputBindings::GetBoundKey(InputAction::Brake, 1), Key::Up);
  EXPECT_EQ(TextOf(KeyButton("Brake", 1) + "/Label"), "UP");

  // The only key of the pause cannot be taken for a second horn key; Escape cancels a wait.
  Tap(KeyButton("Horn", 1));
  Ok("key press P");
  EXPECT_EQ(InputBindings::ActionOf(Key::P), InputAction::Pause);
  EXPECT_NE(TextOf("Settings/Keys/Hint").find("ONLY KEY"), std::string::npos);
  // Tapped again so that a wait is certainly running when Escape arrives; otherwise Escape would
  // be the screen's way back to the main menu.
  Tap(KeyButton("Horn", 1));
  Ok("key press Escape");
  EXPECT_EQ(ActiveScene(), "Settings") << "Escape only ends the wait";
  // The dash marks an empty slot: neither the refused P nor the Escape was stored.
  EXPECT_EQ(TextOf(KeyButton("Horn", 1) + "/Label"), "-");

  Tap("Settings/Keys/ResetKeys");
  const auto live = InputBindings::GetKeyBindings();
  // Must stop the test on a mismatch, because the loop indexes both tables. Comparing them entry
  // by entry also proves that the reset restores the order of the slots.
  ASSERT_EQ(live.size(), engine::kKeyBindings.size());
  for (size_t i = 0; i < live.size(); ++i) {
    EXPECT_EQ(live[i].action, engine::kKeyBindings[i].action);
    EXPECT_EQ(live[i].key, engine::kKeyBindings[i].key);
  }
  EXPECT_EQ(Pref("KeyHorn"), static_cast<int>(Key::H));
  EXPECT_EQ(TextOf(KeyButton("Accelerate", 0) + "/Label"), "UP");
}

// Whatever chain of moves and swaps made the key table, the next start (and reopening the
// screen) finds exactly that table again, with no complaint.
TEST_F(SettingsTest, ATableMadeByAChainOfSwapsComesBackWhole) {
  struct Press {
    const char* action;
    int slot;
    const char* key;
  };
  const std::vector<std::vector<Press>> chains = {
      // The camera view moves to V, then its old C becomes the pause's second key.
      {{"CameraView", 0, "V"}, {"Pause", 1, "C"}},
      // Accelerate and brake trade keys, then the horn takes the brake's second one.
      {{"Accelerate", 0, "S"}, {"Brake", 0, "W"}, {"Horn", 1, "Up"}},
      // Steering on the letters only, and the arrows given to nitro and the view.
      {{"SteerLeft", 0, "A"}, {"Nitro", 1, "Left"}, {"CameraView", 1, "Right"}},
  };
  for (size_t n = 0; n < chains.size(); ++n) {
    SCOPED_TRACE(n);
    Tap("Settings/Keys/ResetKeys");
    for (const Press& press : chains[n]) {
      Tap(KeyButton(press.action, press.slot));
      Ok(std::string("key press ") + press.key);
    }
    // Slot by slot, as the screen shows the table.
    auto slots = [] {
      std::vector<Key> keys;
      for (int a = 0; a < static_cast<int>(InputAction::Count); ++a) {
        for (int slot = 0; slot < engine::kKeySlots; ++slot) {
          keys.push_back(InputBindings::GetBoundKey(static_cast<InputAction>(a), slot));
        }
      }
      return keys;
    };
    const std::vector<Key> made = slots();
    engine::Log::Drain();
    GameSettings::Load();
    EXPECT_TRUE(DrainErrors().empty());
    EXPECT_EQ(slots(), made);
  }
}

TEST_F(SettingsTest, SavedValuesTheGameCannotUseFallBackToTheirDefaults) {
  struct Case {
    const char* command;
    Setting setting;
    const char* shown;
  };
  // Values out of range are replaced by the default, not moved to the nearest limit: a draw
  // distance of 0.01 gives 100% and not the 30% at the bottom of its row, and a field of view of
  // 170 gives 60.
  const Case cases[] = {
      {"pref float MusicVolume 5", Setting::MusicVolume, "100%"},
      {"pref float EffectsVolume -0.5", Setting::EffectsVolume, "100%"},
      {"pref int Shadows 7", Setting::Shadows, "ON"},
      {"pref float DrawDistance 0.01", Setting::DrawDistance, "100%"},
      {"pref float RenderScale 4", Setting::RenderScale, "100%"},
      {"pref float StickDeadZone 0.9", Setting::StickDeadZone, "15%"},
      {"pref float FieldOfView 170", Setting::FieldOfView, "60"},
      {"pref int SpeedUnits -1", Setting::SpeedUnits, "KM/H"},
      {"pref int PauseOnFocusLoss 3", Setting::PauseOnFocusLoss, "ON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Clearing the store leaves one bad value per case, and draining the log drops older messages,
    // so the single error counted below belongs to this Load.
    Ok("pref clear");
    Ok(c.command);
    engine::Log::Drain();
    GameSettings::Load();
    EXPECT_EQ(GameSettings::Describe(c.setting), c.shown);
    const auto errors = DrainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(GameSettings::Info(c.setting).key), std::string::npos) << errors[0];
  }
  // Load must also hand the defaults to the engine; the texts checked in the loop alone would not
  // show that.
  EXPECT_EQ(engine::AudioVolumes::GetMusic(), 1.0f);
  EXPECT_TRUE(engine::GraphicsQuality::GetShadows());

  // Keys: a number that names no key, and the reserved Escape, leave the default.
  Ok("pref clear");
  Ok("pref int KeyHorn 9999");
  Ok("pref int KeyPause " + std::to_string(static_cast<int>(Key::Escape)));
  GameSettings::Load();
  EXPECT_EQ(DrainErrors().size(), 2u);
  EXPECT_EQ(InputBindings::ActionOf(Key::H), InputAction::Horn);
  EXPECT_EQ(InputBindings::ActionOf(Key::P), InputAction::Pause);
  // Escape stays with Back although the store claimed it for the pause. If it could be taken, the
  // way out of the screens would be gone.
  EXPECT_EQ(InputBindings::ActionOf(Key::Escape), InputAction::Back);
}

TEST_F(SettingsTest, BackAndEscapeLeaveTheScreenForTheMainMenu) {
  Tap("Settings/Header/Back");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  Tap("op:MainMenuScriptNew.SettingsButtonClicked");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Settings");
  // One press must act on one screen only. If it were still seen after the change of scene, the
  // main menu would take it as its own back key and ask about leaving the game.
  Ok("key press Escape");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  EXPECT_FALSE(IsActive("Canvas/ExitDialog")) << "the Escape that left settings opens no exit dialog";
}

TEST_F(SettingsTest, ThePauseMenuLaysThePanelOverTheLevelAndBackReturnsToIt) {
  Ok("pref int SelectedMode 2");
  Ok("pref int CurrentLevel 1");
  Open("Level1");
  Tap("HUD/ObjectiveDialog/Panel/OkButton");
  Frames(10);
  Ok("call HUD PauseMenuScript PauseButtonClicked");
  Tap("HUD/pausedialouge/Panel/SettingsButton");
  Frames(1);
  ASSERT_NE(engine::FindObjectOfType<game::SettingsScript>(), nullptr);
  Tap("SettingsPanel/Options/SpeedUnits/Plus");
  EXPECT_EQ(GameSettings::Describe(Setting::SpeedUnits), "MPH");
  Ok("key press Escape");
  Frames(1);
  EXPECT_EQ(engine::FindObjectOfType<game::SettingsScript>(), nullptr);
  EXPECT_EQ(ActiveScene(), "Level1");
  EXPECT_TRUE(IsActive("HUD/pausedialouge")) << "still paused, on the pause menu";
  // Closing the panel must not restart the clock, or the level would run on behind the pause menu.
  EXPECT_EQ(Ok("state")["timeScale"].get<float>(), 0.0f);
}

// The field of view and the camera distance changed over a paused run reach the running
// camera at once, not at the next level.
TEST_F(SettingsTest, TheViewChangedInThePauseMenuAppliesAtOnce) {
  Ok("pref int SelectedMode 2");
  Ok("pref int CurrentLevel 1");
  Open("Level1");
  Tap("HUD/ObjectiveDialog/Panel/OkButton");
  Frames(10);
  auto* view = engine::FindObjectOfType<game::CameraViewScript>();
  ASSERT_NE(view, nullptr);
  auto* camera = view->GetGameObject()->GetComponent<engine::Camera>();
  auto* follow = view->GetGameObject()->GetComponent<engine::VehicleCameraController>();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(camera->fieldOfView, 60.0f);
  Ok("call HUD PauseMenuScript PauseButtonClicked");
  Tap("HUD/pausedialouge/Panel/SettingsButton");
  Frames(1);
  for (int i = 0; i < 2; ++i) Tap("SettingsPanel/Options/FieldOfView/Plus");
  for (int i = 0; i < 3; ++i) Tap("SettingsPanel/Options/CameraDistance/Plus");
  Frames(1);
  EXPECT_EQ(camera->fieldOfView, 70.0f) << "still paused, on the settings panel";
  EXPECT_NEAR(follow->distance, view->busDistance * 1.3f, 1e-3f);
  Ok("key press Escape");
  Ok("call HUD PauseMenuScript ResumeButtonClicked");
  Frames(30);
  EXPECT_EQ(camera->fieldOfView, 70.0f);
}

TEST_F(SettingsTest, LosingTheWindowFocusPausesTheRunUnlessTurnedOff) {
  // The second pass turns the setting off and opens the level afresh, which shows that the pause
  // comes from the setting and not from the lost focus alone.
  for (const bool pauses : {true, false}) {
    SCOPED_TRACE(pauses);
    Ok(std::string("pref int PauseOnFocusLoss ") + (pauses ? "1" : "0"));
    Ok("pref int SelectedMode 2");
    Open("Level1");
    Tap("HUD/ObjectiveDialog/Panel/OkButton");
    Frames(10);
    engine::Input::NoteFocusLost();
    Frames(2);
    EXPECT_EQ(IsActive("HUD/pausedialouge"), pauses);
  }
}

TEST_F(SettingsTest, TheSpeedometerAndTheCameraFollowTheSettings) {
  GameSettings::Set(Setting::SpeedUnits, 1.0f);
  GameSettings::Set(Setting::FieldOfView, 75.0f);
  GameSettings::Set(Setting::CameraDistance, 1.5f);
  Ok("pref int SelectedBus 1");
  Open("DrivingTest");
  Object("Cars")->SetActive(false);                  // no bus publishes over the speed set here
  engine::Preferences::SetFloat("BusSpeed", 20.0f);  // 60 on the dial in km/h
  Frames(1);
  // 60 km/h divided by 1.609 is 37.3 mph, shown without decimals.
  EXPECT_EQ(TextOf("Canvas/Controls/SpeedMeter/SpeedText"), "37");
  EXPECT_EQ(TextOf("Canvas/Controls/SpeedMeter/Unit"), "MPH");

  Ok("pref int SelectedMode 2");
  Open("Level1");
  auto* view = engine::FindObjectOfType<game::CameraViewScript>();
  ASSERT_NE(view, nullptr);
  auto* follow = view->GetGameObject()->GetComponent<engine::VehicleCameraController>();
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(view->GetGameObject()->GetComponent<engine::Camera>()->fieldOfView, 75.0f);
  view->SetView(static_cast<int>(game::CameraView::Chase));
  // The distance setting scales the chase camera's distance and height by the same 1.5, so the
  // camera moves away without changing its angle to the bus.
  EXPECT_NEAR(follow->distance, view->busDistance * 1.5f, 1e-4f);
  EXPECT_NEAR(follow->height, view->busHeight * 1.5f, 1e-4f);
}

// Two runs of the real game: what the first set, the second shows and uses.
TEST(SettingsAcrossRunsTest, TheSettingsOutliveTheRun) {
  // No fixture here: the two runs are separate processes that share nothing but the preferences
  // file, so whatever the second one shows must have been read from disk.
  testing_support::TempDir dir;
  const std::string prefs = (dir.Path() / "preferences.json").string();
  const auto first = dir.Path() / "first.txt";
  std::ofstream(first) << "frames 1\n"
                          "tap Settings/Options/MusicVolume/Minus\n"
                          "tap Settings/Options/MusicVolume/Minus\n"
                          "tap Settings/Options/Shadows/Plus\n"
                          "tap Settings/Options/SpeedUnits/Plus\n"
                          "tap Settings/Keys/Nitro/Key1\n"
                          "key press N\n"
                          "quit\n";
  const auto one =
      testing_support::RunGame("--headless --scene Settings --prefs " + prefs + " --script " + first.string());
  ASSERT_EQ(one.exitCode, 0) << one.out;
  const auto second = dir.Path() / "second.txt";
  std::ofstream(second) << "frames 1\n"
                           "get Settings/Options/MusicVolume/Value\n"
                           "get Settings/Options/Shadows/Value\n"
                           "get Settings/Options/SpeedUnits/Value\n"
                           "get Settings/Keys/Nitro/Key1/Label\n"
                           "pref get MusicVolume\n";
  const auto two =
      testing_support::RunGame("--headless --scene Settings --prefs " + prefs + " --script " + second.string());
  ASSERT_EQ(two.exitCode, 0) << two.out;
  for (const char* shown : {R"("text": "80%")", R"("text": "OFF")", R"("text": "MPH")", R"("text": "N")"}) {
    EXPECT_NE(two.out.find(shown), std::string::npos) << shown << "\n" << two.out;
  }
  // The closing brace is left out because a float saved as 0.8 can be printed with more digits
  // behind it.
  EXPECT_NE(two.out.find(R"({"cmd": "pref", "ok": true, "value": 0.8)"), std::string::npos) << two.out;
}

}  // namespace
}  // namespace menus_test
