#pragma once

#include "state/Game.h"

namespace game {

/// A checkpoint marker (a trigger volume): when something tagged "checkpoint" reaches it, the
/// guide path that led there is hidden.
class CheckPointScript : public engine::Component {
 public:
  /// The guide path hidden on arrival; may be null.
  engine::Ref<engine::GameObject> checkpointpath;

  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::ClassBuilder<CheckPointScript>& c);
};

}  // namespace game
