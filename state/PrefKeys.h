#pragma once

#include <string>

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
// Per-frame mailbox values between components: held in the store, but a change alone is no
// reason to save (see PrefKeys.cpp).
inline constexpr const char* kBusSpeed = "BusSpeed";
inline constexpr const char* kJoyStickValX = "JoyStickValX";
inline constexpr const char* kJoyStickValY = "JoyStickValY";

/// "Bus" + N + "Status": 1 when bus N (2..16) is owned. Bus 1 has no key and is always owned.
inline std::string BusStatus(int busNumber) {
  return "Bus" + std::to_string(busNumber) + "Status";
}

/// Game modes ("SelectedMode").
inline constexpr int kCityMode = 1;
inline constexpr int kStuntMode = 2;
/// Steering schemes ("Controls").
inline constexpr int kSteeringWheel = 1;
inline constexpr int kLeftRightButtons = 2;

}  // namespace game::keys
