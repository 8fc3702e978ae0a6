#pragma once

#include <string>

#include "state/Game.h"

namespace game {

/// The game's own dialog that says a screen or level could not be opened, shown on the screen
/// the player is sent to instead. Installed for every engine: when a requested scene is
/// missing or its file is broken, the player lands on the level list (for a level in the
/// level mode) or the main menu, or else on a fresh copy of the screen they were on, so no
/// loading overlay stays up for good. The dialog lives with the objects kept across loads
/// (prefab "LoadFailedNotice"); OK or Escape closes it.
class LoadFailedNotice : public engine::Component {
 public:
  /// The dialog panel shown and hidden.
  engine::Ref<engine::GameObject> dialog;
  /// Its message line.
  engine::Ref<engine::Text> message;

  /// Shows the dialog for `scene`.
  void Show(const std::string& scene);
  /// Plays the click sound and hides the dialog.
  void Close();

  void Update() override;

  /// The text the dialog shows for `scene` ("Level 3 could not be opened.").
  static std::string MessageFor(const std::string& scene);
  /// Where a player goes when `failed` cannot be opened from `current`; empty when nowhere
  /// works (every candidate missing or failed before).
  static std::string LandingFor(const std::string& failed, const std::string& current);
  /// Sends the player to a working screen and shows the dialog; the engine's load-failure hook.
  static void OnLoadFailed(engine::Engine& engine, const std::string& scene);

  static void Reflect(engine::ClassBuilder<LoadFailedNotice>& c);
};

}  // namespace game
