#pragma once

#include "state/Game.h"

namespace game {

/// The stunt course's finish zone. For now only the part the bus input relies on: the
/// process-wide `isOver` flag, set at the stunt finish and cleared whenever a finish component
/// starts, so that a finished course does not hold the bus in the next level. The finish, the
/// barriers and the hand-over to the level controller come with the stunt course itself.
class StuntFinalPosition : public Component {
 public:
  /// The stunt course is finished: the bus input holds full left lock and the handbrake.
  static inline bool isOver = false;

  void Start() override;

  static void Reflect(ClassBuilder<StuntFinalPosition>& c);
};

}  // namespace game
