#pragma once

#include <string>
#include <vector>

#include "state/Game.h"

namespace game {

/// A trigger volume that activates every object of `BallsToApear` when any body enters it, or
/// only a body tagged `onlyTag` when that is set.
class TriggerEnterActivate : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> BallsToApear;
  /// Empty: any body; else only a body with this tag (the police check answers the bus alone,
  /// not a passing car or the walker).
  std::string onlyTag;

  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::ClassBuilder<TriggerEnterActivate>& c);
};

}  // namespace game
