#pragma once

#include "state/PlayRun.h"
#include "state/RunPauseMenu.h"

namespace game {

/// The pause menu of a play scene: freezes the level, offers Resume, Restart and Home, and lets
/// the player choose the on-screen steering (the wheel, or the left and right buttons), which is
/// saved for every later level. It owns the class-wide pause flag that holds the countdown while
/// the menu's own pause is open.
class PauseMenuScript : public RunPauseMenu {
 public:
  engine::Ref<engine::GameObject> PauseDialog;
  /// Check mark of the left and right buttons option.
  engine::Ref<engine::GameObject> buttonsTick;
  /// Check mark of the steering wheel option.
  engine::Ref<engine::GameObject> steeringTick;
  /// The HUD's left-turn and right-turn buttons and its steering wheel.
  engine::Ref<engine::GameObject> LeftButton;
  engine::Ref<engine::GameObject> RightButton;
  engine::Ref<engine::GameObject> Steering;

  /// True while this menu's pause is open; cleared whenever a pause menu starts (kept by the run).
  static inline RunValue<bool> isGamePaused{&RunValues::isGamePaused};

  void Start() override;

  /// A HUD pause button: sets the flag and opens the dialog; controls and sound stay as they are.
  void PauseButtonClicked();
  void ShowPauseDailog();
  void HidePauseDialog();
  void ButtonsOptionClicked();
  void SteeringOptionClicked();
  void ResumeButtonClicked() override;
  bool IsPauseDialogShown() const override;
  void RestartButtonClicked();
  void HomeButtonClicked();
  /// Lays the settings panel over the paused level (once); its Back closes it again.
  void SettingsButtonClicked();

  static void Reflect(engine::ClassBuilder<PauseMenuScript>& c);
};

}  // namespace game
