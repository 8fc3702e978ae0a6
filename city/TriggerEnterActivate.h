#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// A trigger volume that activates every object of `BallsToApear` when any body enters it.
class TriggerEnterActivate : public Component {
 public:
  std::vector<Ref<GameObject>> BallsToApear;

  void OnTriggerEnter(Collider& other) override;

  static void Reflect(ClassBuilder<TriggerEnterActivate>& c);
};

}  // namespace game
