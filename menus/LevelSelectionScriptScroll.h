#pragma once

#include "state/Game.h"

namespace game {

/// A scrolling level list without locks: a level leads on to the environment choice.
class LevelSelectionScriptScroll : public engine::Component {
 public:
  void Start() override;

  /// `level` is the 0-based index of the button (0 for level 1).
  void LevelButtonClicked(int level);
  void BackButtonClicked();

  static void Reflect(engine::ClassBuilder<LevelSelectionScriptScroll>& c);
};

}  // namespace game
