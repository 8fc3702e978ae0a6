#pragma once

#include <string>

// Names of the game's scenes; the build list (assets/scenes/build.json) holds them in order.
namespace game::scenes {

inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kModeSelection = "ModeSelection";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kBusSelection = "BusSelection";
inline constexpr const char* kCityStuntMode = "CityStuntMode";
inline constexpr const char* kEnvironmentSelection = "Environment Selection";
inline constexpr const char* kTesting = "Testing";
inline constexpr const char* kSettings = "Settings";
/// The settings panel that the pause menu lays over a paused level.
inline constexpr const char* kSettingsPanelPrefab = "SettingsPanel";

/// The play scene of level N: "Level" + N in decimal.
inline std::string LevelScene(int level) {
  return "Level" + std::to_string(level);
}

}  // namespace game::scenes
