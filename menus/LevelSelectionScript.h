#pragma once

#include <vector>

#include "menus/LoadingOverlay.h"

namespace game {

/// The level selection: the level buttons in pages of ten (levels 1-10, 11-20, ... up to the last
/// level of the levels manifest, `LevelList`) with page arrows, the locked ones covered by their lock markers (the children of the scene object
/// "Locks", in level order), and the way on to the garage. The screen opens on the page of the
/// highest open level.
class LevelSelectionScript : public LoadingOverlay {
 public:
  /// Levels on a page; also the lock markers kept in `locks` (those of the first page).
  static constexpr int kLevelCount = 10;
  static constexpr float kLevelDelay = 1.0f;
  static constexpr float kBackDelay = 2.5f;

  /// Lock markers of levels 1 to 10, taken from "Locks" when the screen starts.
  std::vector<engine::Ref<engine::GameObject>> locks;
  /// "totalLevels" - 1 when the screen started.
  int selectedLevel = 0;
  /// The page shown, 0-based (0: levels 1 to 10).
  int page = 0;
  /// "1 / 5"; the arrows to the previous and next page (hidden at either end). Optional.
  engine::Ref<engine::Text> pageText;
  engine::Ref<engine::GameObject> previousPageButton;
  engine::Ref<engine::GameObject> nextPageButton;

  void Start() override;
  /// Left and Right turn the pages.
  void Update() override;

  /// `level` is the 0-based index of the button (0 for level 1).
  void LevelButtonClicked(int level);
  void BackButtonClicked();
  void SelectButtonClicked();
  void showAd();
  void LoadBusSelection();
  /// The number of pages: the manifest's levels in tens.
  static int PageCount();
  /// Shows page `index` (clamped to the pages there are).
  void ShowPage(int index);
  void NextPage();
  void PreviousPage();

  static void Reflect(engine::ClassBuilder<LevelSelectionScript>& c);

 private:
  engine::Routine WaitforBusSelection();
  engine::Routine WaitforBack();
};

}  // namespace game
