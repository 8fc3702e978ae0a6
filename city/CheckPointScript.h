#pragma once

#include "state/Game.h"

namespace game {

/// A checkpoint marker (a trigger volume): when something tagged "checkpoint" reaches it, the
/// guide path that led there is hidden.
class CheckPointScript : public Component {
 public:
  /// The guide path hidden on arrival; may be null.
  Ref<GameObject> checkpointpath;

  void OnTriggerEnter(Collider& other) override;

  static void Reflect(ClassBuilder<CheckPointScript>& c);
};

}  // namespace game
