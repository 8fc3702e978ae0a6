#pragma once

#include "state/Game.h"

namespace game {

/// A debugging aid: writes "Colliding" to the log on every collision of its object.
class CollisionDetection : public Component {
 public:
  void OnCollisionEnter(const Collision& collision) override;

  static void Reflect(ClassBuilder<CollisionDetection>& c);
};

}  // namespace game
