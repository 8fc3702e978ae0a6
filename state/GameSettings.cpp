#include "state/GameSettings.h"

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/AudioVolumes.h"
#include "platform/core/EngineService.h"
#include "platform/input/InputBindings.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/ui/Canvas.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {
namespace {

constexpr std::array<SettingInfo, kSettingCount> kSettings = {{
    {Setting::MusicVolume, keys::kMusicVolume, "MUSIC VOLUME", false, 1.0f, 0.0f, 1.0f, 0.1f},
    {Setting::EffectsVolume, keys::kEffectsVolume, "EFFECTS VOLUME", false, 1.0f, 0.0f, 1.0f, 0.1f},
    {Setting::Shadows, keys::kShadows, "SHADOWS", true, 1.0f, 0.0f, 1.0f, 1.0f},
    {Setting::DrawDistance, keys::kDrawDistance, "DRAW DISTANCE", false, 1.0f,
     engine::GraphicsQuality::kMinDrawDistance, 1.0f, 0.1f},
    {Setting::RenderScale, keys::kRenderScale, "RENDER SCALE", false, 1.0f, engine::GraphicsQuality::kMinRenderScale,
     1.0f, 0.1f},
    {Setting::Fullscreen, keys::kFullscreen, "FULLSCREEN", true, 0.0f, 0.0f, 1.0f, 1.0f},
    {Setting::SteerSensitivity, keys::kSteerSensitivity, "STICK SENSITIVITY", false, 1.0f, engine::kMinStickSensitivity,
     engine::kMaxStickSensitivity, 0.1f},
    {Setting::StickDeadZone, keys::kStickDeadZone, "STICK DEAD ZONE", false, engine::kStickDeadZone, 0.0f,
     engine::kMaxStickDeadZone, 0.05f},
    {Setting::CameraDistance, keys::kCameraDistance, "CAMERA DISTANCE", false, 1.0f, 0.6f, 1.6f, 0.1f},
    {Setting::FieldOfView, keys::kFieldOfView, "FIELD OF VIEW", false, 60.0f, 45.0f, 90.0f, 5.0f},
    {Setting::PauseOnFocusLoss, keys::kPauseOnFocusLoss, "PAUSE IN BACKGROUND", true, 1.0f, 0.0f, 1.0f, 1.0f},
    {Setting::SpeedUnits, keys::kSpeedUnits, "SPEED UNITS", true, 0.0f, 0.0f, 1.0f, 1.0f},
    {Setting::Ghost, keys::kGhost, "GHOST OF BEST RUN", true, 0.0f, 0.0f, 1.0f, 1.0f},
    {Setting::HudScale, keys::kHudScale, "TEXT AND HUD SIZE", false, 1.0f, 1.0f, kMaxHudScale, 0.05f},
    {Setting::HighContrast, keys::kHighContrast, "HIGH CONTRAST", true, 0.0f, 0.0f, 1.0f, 1.0f},
    {Setting::NoCameraShake, keys::kNoCameraShake, "NO CAMERA SHAKE", true, 0.0f, 0.0f, 1.0f, 1.0f},
    {Setting::NoSlowMotionZoom, keys::kNoSlowMotionZoom, "NO SLOW-MOTION ZOOM", true, 0.0f, 0.0f, 1.0f, 1.0f},
    {Setting::LatchPedals, keys::kLatchPedals, "TAP TO HOLD PEDALS", true, 0.0f, 0.0f, 1.0f, 1.0f},
    {Setting::Subtitles, keys::kSubtitles, "SUBTITLES", true, 0.0f, 0.0f, 1.0f, 1.0f},
}};

// A stream prints six significant digits by default, so a float just off 0.4 still reads "0.4".
std::string Number(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

/// The saved value when it is valid; the default otherwise, logged when `report` is set.
float Read(const SettingInfo& info, bool report) {
  if (!Preferences::HasKey(info.key)) return info.defaultValue;
  // Switches are stored as integers and the rest as floats, matching what Set writes.
  const float value = info.isSwitch ? static_cast<float>(Preferences::GetInt(info.key, 0))
                                    : Preferences::GetFloat(info.key, info.defaultValue);
  // A little slack for the rounding of a saved float.
  const float slack = info.isSwitch ? 0.0f : 1e-4f;
  // A value within the slack is returned as it is, so callers may see one a hair outside the
  // range.
  if (std::isfinite(value) && value >= info.min - slack && value <= info.max + slack) return value;
  if (report) {
    Log::Error(std::string("setting \"") + info.key + "\": saved value " + Number(value) + " is outside " +
               Number(info.min) + ".." + Number(info.max) + "; using " + Number(info.defaultValue));
  }
  return info.defaultValue;
}

/// The key in slot `slot` of `action` in the default table; Key::Count when it has none.
engine::Key DefaultKey(engine::InputAction action, int slot) {
  int seen = 0;
  for (const engine::KeyBinding& b : engine::kKeyBindings) {
    if (b.action == action && seen++ == slot) return b.key;
  }
  return engine::Key::Count;
}

/// The saved key table is restored whole and checked whole: replayed one slot at a time, a
/// table reached by a chain of swaps passes through states the rebind rules refuse.
void LoadKeyBindings() {
  engine::InputBindings::ResetKeys();
  std::vector<engine::KeyBinding> table;
  bool anySaved = false;
  for (engine::InputAction action : kRebindableActions) {
    for (int slot = 0; slot < engine::kKeySlots; ++slot) {
      const std::string key = keys::KeyBinding(engine::InputBindings::ActionName(action), slot);
      engine::Key bound = DefaultKey(action, slot);
      if (Preferences::HasKey(key)) {
        anySaved = true;
        const int number = Preferences::GetInt(key, -1);
        if (number == -1) {
          bound = engine::Key::Count;  // no key in this slot
        } else if (number >= 0 && number < static_cast<int>(engine::Key::Count) &&
                   !engine::InputBindings::IsReservedKey(static_cast<engine::Key>(number))) {
          bound = static_cast<engine::Key>(number);
        } else {
          Log::Error("setting \"" + key + "\": saved key " + std::to_string(number) +
                     " cannot be bound; the default stays");
        }
      }
      if (bound != engine::Key::Count) table.push_back({action, bound});
    }
  }
  if (!anySaved) return;
  std::string why;
  if (!engine::InputBindings::SetKeyTable(table, &why)) {
    Log::Error("settings: the saved keys cannot be used (" + why + "); the default keys stay");
  }
}

}  // namespace

const SettingInfo& GameSettings::Info(Setting setting) {
  return kSettings[static_cast<size_t>(setting)];
}

// Bad values fall back silently here, because Load reports them and this may be called often.
float GameSettings::Get(Setting setting) {
  return Read(Info(setting), false);
}

void GameSettings::Set(Setting setting, float value) {
  const SettingInfo& info = Info(setting);
  // Must come before the clamp, which would let NaN through.
  if (!std::isfinite(value)) value = info.defaultValue;
  // After this the value snaps to the nearest step: a field of view of 63 is 3.6 steps of 5 above
  // 45, which rounds to 4 and gives 65.
  value = std::clamp(value, info.min, info.max);
  // Steps from the bottom of the range, so 0.3 + 0.1 stays 0.4 and not 0.40000004.
  value = info.min + std::round((value - info.min) / info.step) * info.step;
  // Rounding can pass the maximum when the range is not a whole number of steps.
  value = std::clamp(value, info.min, info.max);
  if (info.isSwitch) {
    Preferences::SetInt(info.key, value >= 0.5f ? 1 : 0);
  } else {
    Preferences::SetFloat(info.key, value);
  }
  // Apply reads the saved value, so it has to follow the write.
  Apply(setting);
}

std::string GameSettings::Describe(Setting setting) {
  const SettingInfo& info = Info(setting);
  const float value = Get(setting);
  switch (setting) {
    case Setting::SpeedUnits:
      return value >= 0.5f ? "MPH" : "KM/H";
    case Setting::FieldOfView:
      return std::to_string(static_cast<int>(std::lround(value)));  // degrees
    case Setting::SteerSensitivity:
    case Setting::CameraDistance:
      // Rounded to a tenth first, so 1.2 shows as "1.2x" and 1 as "1x".
      return Number(std::round(value * 10.0f) / 10.0f) + "x";
    default:
      break;
  }
  if (info.isSwitch) return value >= 0.5f ? "ON" : "OFF";
  // What is left is a share of one: 0.7 becomes "70%". Rounding matters, since a product just
  // under 70 would be cut to 69.
  return std::to_string(static_cast<int>(std::lround(value * 100.0f))) + "%";
}

void GameSettings::Apply(Setting setting) {
  const float value = Get(setting);
  switch (setting) {
    case Setting::MusicVolume:
      engine::AudioVolumes::SetMusic(value);
      break;
    case Setting::EffectsVolume:
      engine::AudioVolumes::SetEffects(value);
      break;
    case Setting::Shadows:
      engine::GraphicsQuality::SetShadows(value >= 0.5f);
      break;
    case Setting::DrawDistance:
      engine::GraphicsQuality::SetDrawDistance(value);
      break;
    case Setting::RenderScale:
      engine::GraphicsQuality::SetRenderScale(value);
      break;
    case Setting::Fullscreen:
      Application::SetFullscreen(value >= 0.5f);
      break;
    case Setting::SteerSensitivity:
    case Setting::StickDeadZone:
      engine::InputBindings::SetStickResponse(Get(Setting::StickDeadZone), Get(Setting::SteerSensitivity));
      break;
    case Setting::HudScale:
      engine::Canvas::SetHudScale(value);
      break;
    default:
      break;  // read where they are used
  }
}

void GameSettings::Load() {
  for (const SettingInfo& info : kSettings) {
    // Called only for its log message; Apply reads the value again.
    Read(info, true);
    // A fullscreen start (--fullscreen) is kept when the saved setting is a window.
    if (info.id == Setting::Fullscreen && !IsOn(Setting::Fullscreen)) continue;
    Apply(info.id);
  }
  LoadKeyBindings();
}

void GameSettings::SaveKeyBindings() {
  for (engine::InputAction action : kRebindableActions) {
    for (int slot = 0; slot < engine::kKeySlots; ++slot) {
      const engine::Key key = engine::InputBindings::GetBoundKey(action, slot);
      Preferences::SetInt(keys::KeyBinding(engine::InputBindings::ActionName(action), slot),
                          key == engine::Key::Count ? -1 : static_cast<int>(key));
    }
  }
}

namespace {

// The HUD's size is kept in line with the saved value at every frame, whoever changed it (the
// settings screen, another run's save, the automation). On a screen too low or too narrow for
// the grown HUD (a wide phone held sideways, a 4:3 tablet) it grows only as far as its
// right-hand column of controls, from the pedals up to the top row, and its top row still fit.
class HudSizeFollower : public engine::EngineService {
 public:
  explicit HudSizeFollower(Engine& engine) : engine_(engine) {}
  void BeginFrame() override {
    const Vec2 screen = engine_.GetScreenSize();
    // The HUD's canvas fits its 1280x720 design to the screen, width and height half and half.
    const float fit = std::sqrt((screen.x / 1280.0f) * (screen.y / 720.0f));
    const float designHeight = fit > 0.0f ? screen.y / fit : kHudColumnHeight;
    const float designWidth = fit > 0.0f ? screen.x / fit : kHudRowWidth;
    const float room = std::max(1.0f, std::min(designHeight / kHudColumnHeight, designWidth / kHudRowWidth));
    engine::Canvas::SetHudScale(std::min(GameSettings::Get(Setting::HudScale), room));
  }

 private:
  // Reference units from the bottom of the pedals to the top of the nitro bar, plus the top row.
  static constexpr float kHudColumnHeight = 560.0f;
  // Reference units the top row needs across: the map inset (a quarter of the screen), the
  // time bar and the buttons at the right, with room between.
  static constexpr float kHudRowWidth = 950.0f;
  Engine& engine_;
};
COACHLINE_ENGINE_SERVICE(HudSizeFollower);

// The player's settings are in force from the first frame of every run.
[[maybe_unused]] const bool kSettingsLoaded = [] {
  // Static initialisation only registers the hook; the settings are loaded later, when an engine
  // exists to receive them.
  Engine::AddCreatedHook([](Engine&) { GameSettings::Load(); });
  return true;
}();

}  // namespace

}  // namespace game
