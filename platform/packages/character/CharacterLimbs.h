#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

class Animator;
class Transform;

/// Moves a figure's limbs for its animation state, so that a person walks, runs or dances
/// rather than sliding along: the legs and arms are pivots (hip and shoulder) turned about their
/// x axis, the body bobs with the steps. The state comes from `animator` ("dance", then "run",
/// then "walk", else idle) or, without one, stays what `state` says (a figure that only dances).
/// With `followMotion` it comes from the figure's own movement instead: it walks while whatever
/// carries it (a path mover on a parent, say) moves it over the ground, and stands when it stops.
class CharacterLimbs : public Component {
 public:
  Ref<Animator> animator;
  Ref<Transform> legL;
  Ref<Transform> legR;
  Ref<Transform> armL;
  Ref<Transform> armR;
  /// Moved up and down with the steps; may be null.
  Ref<Transform> body;
  /// "idle", "walk", "run" or "dance".
  std::string state = "idle";
  /// Steps per second of a walk and of a run; beats per second of the dance.
  float walkRate = 1.8f;
  float runRate = 2.8f;
  float danceRate = 2.0f;
  /// Largest leg swing either way, degrees, walking and running.
  float walkSwing = 28.0f;
  float runSwing = 50.0f;
  /// Walk while the figure's world position moves faster than `standSpeed` (m/s, over the
  /// ground), stand otherwise; `animator` and `state` are then not read.
  bool followMotion = false;
  float standSpeed = 0.2f;
  /// With `followMotion`: turn the figure to face the way it moves (a person carried along a path
  /// by a unit that does not turn itself).
  bool faceMotion = true;

  /// The leg swing now, degrees (positive: left leg forward).
  float GetLegAngle() const { return legAngle_; }

  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<CharacterLimbs>& c);

 private:
  void ReadState();
  void ReadMotion(float dt);
  void Pose(Transform* limb, float pitch, float roll);

  float phase_ = 0.0f;  // radians
  float legAngle_ = 0.0f;
  Vec3 bodyRest_{0.0f};
  Vec3 lastPosition_{0.0f};
};

}  // namespace engine
