#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

class Animator;
class Rigidbody;

/// A person on foot: a capsule body on the physics layer (a Rigidbody and a CapsuleCollider on
/// the same object) that walks where `Move` tells it. It keeps upright, turns to face the way it
/// goes, falls with gravity (so it steps off kerbs) and is stopped by solid colliders such as
/// buildings and buses. Pushed gently it walks at `walkSpeed`; pushed to the edge it runs.
///
/// `Move` sets the body's velocity for the coming physics step, so its user-control component
/// calls it every physics step; the character stands still when told to (no sliding). The animation state goes to
/// `animator` as the booleans "walk", "run", "crouch" and "grounded".
class WalkingCharacter : public Component {
 public:
  /// Metres per second at a full walk and at a run.
  float walkSpeed = 1.5f;
  float runSpeed = 3.6f;
  /// Movement length (0..1) from which the character runs.
  float runThreshold = 0.95f;
  /// Share of the speed kept while crouching.
  float crouchSpeedFactor = 0.5f;
  /// Degrees per second it turns towards its direction of travel.
  float turnSpeed = 540.0f;
  /// Upward speed of a jump, m/s.
  float jumpSpeed = 4.0f;
  /// Receives the animation state; may be null.
  Ref<Animator> animator;

  /// Walks along `movement` (world space; its vertical part is ignored, length above 1 counts
  /// as 1) until the next call. `jump` leaves the ground when standing on it.
  void Move(Vec3 movement, bool crouch, bool jump);
  /// Horizontal speed over ground in m/s, as the last physics step left it.
  float GetGroundSpeed() const;
  bool IsGrounded() const { return grounded_; }

  void Awake() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<WalkingCharacter>& c);

 private:
  void Apply();
  /// The wanted ground velocity with what pushes into an obstacle met last step taken out.
  Vec2 SlideAlongWalls(Vec2 intended, Vec2 actual) const;
  void Turn(Vec3 direction, float dt);
  void Animate(float share, bool crouch);

  Ref<Rigidbody> body_;
  Vec3 wanted_{0.0f};
  bool crouch_ = false;
  bool jump_ = false;
  bool grounded_ = true;
  bool jumping_ = false;     // on the way up after a jump
  Vec2 lastIntended_{0.0f};  // ground velocity asked for at the last step, m/s
};

}  // namespace engine
