// The options for every player on the settings screen's second page, from the main menu and
// over a paused level: each row saves its value, and the page button switches with the keys.
#include "MenuFixture.h"
#include "menus/SettingsScript.h"
#include "platform/ui/Canvas.h"
#include "state/GameSettings.h"

namespace menus_test {
namespace {

using game::GameSettings;
using game::Setting;

class PlayerSettingsTest : public MenuFixture {};

TEST_F(PlayerSettingsTest, ThePlayerPageSavesEachOptionAndSwitchesWithTheKeys) {
  Open("Settings");
  EXPECT_FALSE(IsActive("Settings/Player"));
  EXPECT_TRUE(IsActive("Settings/Keys"));
  Tap("Settings/PageButton");
  EXPECT_TRUE(IsActive("Settings/Player"));
  EXPECT_FALSE(IsActive("Settings/Keys"));
  EXPECT_EQ(TextOf("Settings/PageButton/Label"), "KEYS");

  const struct {
    const char* row;
    const char* key;
    const char* before;
    const char* after;  // after one +
  } kRows[] = {
      {"Ghost", "Ghost", "OFF", "ON"},
      {"HudScale", "HudScale", "100%", "105%"},
      {"HighContrast", "HighContrast", "OFF", "ON"},
      {"NoCameraShake", "NoCameraShake", "OFF", "ON"},
      {"NoSlowMotionZoom", "NoSlowMotionZoom", "OFF", "ON"},
      {"LatchPedals", "LatchPedals", "OFF", "ON"},
      {"Subtitles", "Subtitles", "OFF", "ON"},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.row);
    const std::string row = std::string("Settings/Player/") + r.row;
    EXPECT_EQ(TextOf(row + "/Value"), r.before);
    Tap(row + "/Plus");
    EXPECT_EQ(TextOf(row + "/Value"), r.after);
    EXPECT_TRUE(engine::Preferences::HasKey(r.key));
  }
  // The size stops at its largest, and the HUD's canvases follow it.
  for (int i = 0; i < 8; ++i) Tap("Settings/Player/HudScale/Plus");
  EXPECT_EQ(TextOf("Settings/Player/HudScale/Value"), "125%");
  Frames(1);
  EXPECT_FLOAT_EQ(engine::Canvas::GetHudScale(), game::kMaxHudScale);

  Tap("Settings/PageButton");
  EXPECT_TRUE(IsActive("Settings/Keys"));
  EXPECT_EQ(TextOf("Settings/PageButton/Label"), "PLAYER OPTIONS");
}

TEST_F(PlayerSettingsTest, TheInLevelSettingsHaveThePlayerPageToo) {
  Ok("pref int SelectedMode 2");
  Ok("pref int CurrentLevel 1");
  Open("Level1");
  Tap("HUD/ObjectiveDialog/Panel/OkButton");
  Frames(10);
  Ok("call HUD PauseMenuScript PauseButtonClicked");
  Tap("HUD/pausedialouge/Panel/SettingsButton");
  Frames(1);
  Tap("SettingsPanel/PageButton");
  Tap("SettingsPanel/Player/Subtitles/Plus");
  EXPECT_TRUE(GameSettings::IsOn(Setting::Subtitles));
  Tap("SettingsPanel/Player/HudScale/Plus");
  Frames(1);
  EXPECT_FLOAT_EQ(engine::Canvas::GetHudScale(), 1.05f);
}

}  // namespace
}  // namespace menus_test
