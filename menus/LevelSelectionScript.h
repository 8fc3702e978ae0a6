#pragma once

#include <vector>

#include "menus/LoadingOverlay.h"

namespace game {

/// The level selection: ten level buttons, the locked ones covered by their lock markers
/// (the children of the scene object "Locks"), and the way on to the garage.
class LevelSelectionScript : public LoadingOverlay {
 public:
  static constexpr int kLevelCount = 10;
  static constexpr float kLevelDelay = 1.0f;
  static constexpr float kBackDelay = 2.5f;

  /// Lock markers of levels 1 to 10, taken from "Locks" when the screen starts.
  std::vector<GameObject*> locks;
  /// "totalLevels" - 1 when the screen started.
  int selectedLevel = 0;

  void Start() override;

  /// `level` is the 0-based index of the button (0 for level 1).
  void LevelButtonClicked(int level);
  void BackButtonClicked();
  void SelectButtonClicked();
  void showAd();
  void LoadBusSelection();

  static void Reflect(ClassBuilder<LevelSelectionScript>& c);

 private:
  Routine WaitforBusSelection();
  Routine WaitforBack();
};

}  // namespace game
