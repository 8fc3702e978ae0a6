#pragma once

#include <iterator>
#include <string>

#include "platform/input/InputBindings.h"
#include "state/Game.h"

namespace game {

/// The player's settings, in the order the settings screen lists them.
enum class Setting {
  MusicVolume,
  EffectsVolume,
  Shadows,
  DrawDistance,
  RenderScale,
  Fullscreen,
  SteerSensitivity,
  StickDeadZone,
  CameraDistance,
  FieldOfView,
  PauseOnFocusLoss,
  SpeedUnits,
  // For every player: a ghost of the best run, the size of the HUD and its text, colours that
  // stand out, less motion, pedals that stay down after a tap, captions for what is heard.
  Ghost,
  HudScale,
  HighContrast,
  NoCameraShake,
  NoSlowMotionZoom,
  LatchPedals,
  Subtitles,
  Count
};
inline constexpr int kSettingCount = static_cast<int>(Setting::Count);

/// One setting: its saved key, its range and step, and its default. Switches (`isSwitch`)
/// are ints 0 or 1; the rest are floats.
struct SettingInfo {
  Setting id;
  const char* key;
  const char* label;
  bool isSwitch;
  float defaultValue;
  float min;
  float max;
  float step;
};

/// Speed units of the speedometer ("SpeedUnits").
inline constexpr int kKilometresPerHour = 0;
inline constexpr int kMilesPerHour = 1;
/// Largest "HudScale": the HUD's buttons still leave room between them on a 16:9 screen.
inline constexpr float kMaxHudScale = 1.25f;

/// The actions the player may give other keys, in the order the settings screen lists them;
/// their keys are saved with the progress.
inline constexpr engine::InputAction kRebindableActions[] = {
    engine::InputAction::Accelerate, engine::InputAction::Brake,      engine::InputAction::SteerLeft,
    engine::InputAction::SteerRight, engine::InputAction::Nitro,      engine::InputAction::Pause,
    engine::InputAction::Horn,       engine::InputAction::CameraView,
};
inline constexpr int kRebindableCount = static_cast<int>(std::size(kRebindableActions));

/// The settings as saved with the progress, and their effect on the engine layer. A missing,
/// unknown or out-of-range saved value reads as the setting's default; Load logs each one it
/// met. Volumes, graphics, fullscreen, the stick and the key bindings are engine state that
/// Apply sets; the camera, the speedometer and the pause on focus loss read Get when they
/// need it.
class GameSettings {
 public:
  static const SettingInfo& Info(Setting setting);
  /// The saved value, or the default when it is missing or not valid.
  static float Get(Setting setting);
  static bool IsOn(Setting setting) { return Get(setting) >= 0.5f; }
  /// Saves `value`, clamped into range and rounded to the step, and applies it.
  static void Set(Setting setting, float value);
  /// The text the settings screen shows for the current value ("80%", "ON", "MPH").
  static std::string Describe(Setting setting);

  /// Reads every setting and the key bindings, logs the saved values that are not valid, and
  /// applies them. Run when the engine starts and when the settings screen opens.
  static void Load();
  /// Puts the engine state of one setting in line with its saved value.
  static void Apply(Setting setting);
  /// Saves the live key table under "Key..." keys.
  static void SaveKeyBindings();
};

}  // namespace game
