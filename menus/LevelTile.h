#pragma once

#include <string>
#include <vector>

#include "state/Game.h"

namespace game {

/// A level's tile on the level list: its stars (the best a win of it earned) and its best time,
/// read from the saved progress whenever the tile is shown. The level's number and kind are
/// the tile's own texts from the scene.
class LevelTile : public engine::Component {
 public:
  /// The level this tile opens (1 upwards).
  int level = 1;
  /// The star images, first to third: lit up to the stars earned.
  std::vector<engine::Ref<engine::Image>> stars;
  /// Shows the best time ("BEST 1:05"); empty before a timed win. May be null.
  engine::Ref<engine::Text> bestTime;
  engine::Color earnedColor{1.0f, 0.77f, 0.19f, 1.0f};
  engine::Color emptyColor{1.0f, 1.0f, 1.0f, 0.22f};

  void OnEnable() override;
  void Start() override;

  /// Shows what the saved progress holds for the level now.
  void Refresh();

  /// "BEST m:ss" for `seconds` (rounded up to a whole second, as the clock shows).
  static std::string BestTimeText(float seconds);

  static void Reflect(engine::ClassBuilder<LevelTile>& c);
};

}  // namespace game
