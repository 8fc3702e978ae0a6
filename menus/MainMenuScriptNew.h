#pragma once

#include "menus/LoadingOverlay.h"
#include "menus/StoreLinks.h"

namespace game {

/// The main menu: play, the occasional rate prompt, the exit dialog behind the back key, and
/// the store links.
class MainMenuScriptNew : public LoadingOverlay {
 public:
  /// Seconds between Play and the load of the mode selection.
  static constexpr float kPlayDelay = 3.0f;

  engine::Ref<engine::GameObject> MainMenuButtons;
  engine::Ref<engine::GameObject> RateUsDialog;
  engine::Ref<engine::GameObject> ExitDialog;

  void Start() override;
  void Update() override;

  void PlayButtonClicked();
  void ShowRateDialog();
  void LikeButtonClicked();
  void LaterButtonClicked();
  void QuitButtonClicked();
  void ShowExitDialog();
  void YesButtonClicked();
  void NoButtonClicked();
  /// Opens the settings screen (scene "Settings"), whose Back returns here.
  void SettingsButtonClicked();
  void MoreAppsButtonClicked();
  void NewGameButtonClicked();
  void inhouseAdd();

  static void Reflect(engine::ClassBuilder<MainMenuScriptNew>& c);

 private:
  engine::Routine wait();

  StoreLinks links_;
};

}  // namespace game
