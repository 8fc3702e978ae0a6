#pragma once

#include "state/Game.h"

namespace game {

/// A debugging aid: writes "Colliding" to the log on every collision of its object.
class CollisionDetection : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;

  static void Reflect(engine::ClassBuilder<CollisionDetection>& c);
};

}  // namespace game
