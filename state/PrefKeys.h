#pragma once

#include <string>
#include <string_view>

// The saved-progress keys. Their spelling is the save format: never rename one.
namespace game::keys {

inline constexpr const char* kUserCash = "UserCash";
inline constexpr const char* kSelectedBus = "SelectedBus";
inline constexpr const char* kSelectedMode = "SelectedMode";
inline constexpr const char* kCurrentLevel = "CurrentLevel";
inline constexpr const char* kTotalLevels = "totalLevels";
inline constexpr const char* kControls = "Controls";
inline constexpr const char* kShowRateDialog = "ShowRateDialog";
inline constexpr const char* kAlreadyRated = "AlreadyRated";
inline constexpr const char* kImageName = "ImageName";
// The driving view the player chose (0 chase, 1 close chase, 2 cockpit, 3 from above).
inline constexpr const char* kCameraView = "CameraView";
// The settings screen's values (see state/GameSettings.h for their ranges and defaults).
inline constexpr const char* kMusicVolume = "MusicVolume";
inline constexpr const char* kEffectsVolume = "EffectsVolume";
inline constexpr const char* kShadows = "Shadows";
inline constexpr const char* kDrawDistance = "DrawDistance";
inline constexpr const char* kRenderScale = "RenderScale";
inline constexpr const char* kFullscreen = "Fullscreen";
inline constexpr const char* kSteerSensitivity = "SteerSensitivity";
inline constexpr const char* kStickDeadZone = "StickDeadZone";
inline constexpr const char* kCameraDistance = "CameraDistance";
inline constexpr const char* kFieldOfView = "FieldOfView";
inline constexpr const char* kPauseOnFocusLoss = "PauseOnFocusLoss";
inline constexpr const char* kSpeedUnits = "SpeedUnits";
inline constexpr const char* kGhost = "Ghost";
inline constexpr const char* kHudScale = "HudScale";
inline constexpr const char* kHighContrast = "HighContrast";
inline constexpr const char* kNoCameraShake = "NoCameraShake";
inline constexpr const char* kNoSlowMotionZoom = "NoSlowMotionZoom";
inline constexpr const char* kLatchPedals = "LatchPedals";
inline constexpr const char* kSubtitles = "Subtitles";
/// 1 once the first level's driving hints were taken to the end: they never show again.
inline constexpr const char* kFirstDriveHintsDone = "FirstDriveHintsDone";
// Per-frame mailbox values between components: held in the store, but a change alone is no
// reason to save (see PrefKeys.cpp).
inline constexpr const char* kBusSpeed = "BusSpeed";
inline constexpr const char* kJoyStickValX = "JoyStickValX";
inline constexpr const char* kJoyStickValY = "JoyStickValY";

/// "Bus" + N + "Status": 1 when bus N (2..16) is owned. Bus 1 has no key and is always owned.
inline std::string BusStatus(int busNumber) {
  return "Bus" + std::to_string(busNumber) + "Status";
}

/// "Key" + action name (+ "2" for its second key): the key number bound there, -1 for none.
inline std::string KeyBinding(std::string_view actionName, int slot) {
  return "Key" + std::string(actionName) + (slot == 0 ? "" : "2");
}

/// "Level" + N + "Stars": the most stars (1..3) a win of level N has earned; missing: never won.
inline std::string LevelStars(int level) {
  return "Level" + std::to_string(level) + "Stars";
}

/// "Level" + N + "BestTime": the fewest seconds (float) a win of level N has taken; missing:
/// never won.
inline std::string LevelBestTime(int level) {
  return "Level" + std::to_string(level) + "BestTime";
}

/// Game modes ("SelectedMode").
inline constexpr int kCityMode = 1;
inline constexpr int kStuntMode = 2;
/// Steering schemes ("Controls").
inline constexpr int kSteeringWheel = 1;
inline constexpr int kLeftRightButtons = 2;

}  // namespace game::keys
