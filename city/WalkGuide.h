#pragma once

#include "state/Game.h"

namespace game {

/// A walking guide that leads from the walker towards a goal wherever he stands: while it is
/// shown, its object stands `lead` metres from the walker on the way to the goal, turned so that
/// its right (+x, the way its arrows point) faces the goal. Without a walker or a goal it stays as placed in the scene.
class WalkGuide : public engine::Component {
 public:
  /// The walker the guide starts from; may be null.
  engine::Ref<engine::Transform> walker;
  /// Where the guide leads; may be null.
  engine::Ref<engine::Transform> goal;
  /// Within this many metres of the goal the guide has done its work and hides its arrows.
  float arrivedWithin = 2.5f;
  /// Metres ahead of the walker, towards the goal, where the guide stands: clear of his figure
  /// in the chase camera's view.
  float lead = 3.0f;

  void LateUpdate() override;

  static void Reflect(engine::ClassBuilder<WalkGuide>& c);
};

}  // namespace game
