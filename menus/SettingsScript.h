#pragma once

#include <string>
#include <vector>

#include "state/Game.h"
#include "state/GameSettings.h"

namespace game {

/// The settings screen: one row per setting with its value and − / + buttons (switches flip
/// on either), and the keys of each action, rebound by tapping a key and pressing the new
/// one. It is the scene "Settings", reached from the main menu, and the same panel (prefab
/// "SettingsPanel") laid over a paused level by the pause menu. Back or Escape leaves it:
/// to `backScene`, or, with none, the panel closes over the level.
class SettingsScript : public engine::Component {
 public:
  /// The value labels, in the order of `Setting`.
  std::vector<engine::Ref<engine::Text>> valueTexts;
  /// The key labels: two per action in the order of the key rows (see KeyRowAction).
  std::vector<engine::Ref<engine::Text>> keyTexts;
  /// The line that tells what a key press will do.
  engine::Ref<engine::Text> hintText;
  /// Scene loaded by Back; empty when the panel lies over a level.
  std::string backScene;
  /// The right-hand column's two pages: the keys, and the options for every player; the page
  /// button's caption names the page it switches to.
  engine::Ref<engine::GameObject> keysPage;
  engine::Ref<engine::GameObject> playerPage;
  engine::Ref<engine::Text> pageButtonText;

  void Start() override;
  void Update() override;

  /// − and + of the setting with index `setting` (switches flip on either).
  void Decrease(int setting);
  void Increase(int setting);
  /// Waits for the next key for slot `code` % 2 of key row `code` / 2; Escape cancels.
  void RebindKey(int code);
  /// Every key back to its default.
  void ResetKeyBindings();
  /// Shows the other page of the right-hand column (a key awaited is given up).
  void TogglePage();
  void BackButtonClicked();

  /// True while a key press is awaited.
  bool IsWaitingForKey() const { return waitingFor_ >= 0; }
  /// The action of key row `row` (0..kKeyRowCount-1).
  static int KeyRowAction(int row);
  static constexpr int kKeyRowCount = kRebindableCount;

  static void Reflect(engine::ClassBuilder<SettingsScript>& c);

 private:
  void Step(int setting, int direction);
  void Refresh();
  int waitingFor_ = -1;
};

}  // namespace game
