#pragma once

#include "state/Game.h"
#include "state/PlayRun.h"

namespace game {

/// On the player's bus: the stunt course's finish. Entering a zone tagged "stuntfinalposition"
/// ends the run as won (once): the countdown stops, the camera lets the bus go, the HUD goes,
/// the bus is held (see `isOver`), the completion banner shows and, a second later, the level
/// controller opens the win screen. A barrier ("barrier") the bus runs into is knocked loose.
class StuntFinalPosition : public engine::Component {
 public:
  /// The stunt course is finished: the bus input holds full left lock and the handbrake.
  /// Kept by the run (fresh in every run); cleared whenever a finish component starts.
  static inline RunValue<bool> isOver{&RunValues::stuntFinished};

  /// The level-complete banner shown at the finish; may be null.
  engine::Ref<engine::GameObject> completeText;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Hands the win to the level controller (delayed call after the finish).
  void GameComplete();

  static void Reflect(engine::ClassBuilder<StuntFinalPosition>& c);
};

}  // namespace game
