#pragma once

namespace game {

/// Values shared across scenes.
class GameConstants {
 public:
  /// The environment picked on the environment choice screen.
  static inline int enviormentNo = 0;
};

}  // namespace game
