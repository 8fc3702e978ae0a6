#pragma once

#include <vector>

#include "state/Game.h"

namespace engine {
class Collider;
class Rigidbody;
class StaticScenery;
}  // namespace engine

namespace game {

/// A piece of street furniture that gives way to the bus, as real lamp posts, signals, benches
/// and young trees are built to: a bus that comes into the prop's trigger volume (a little
/// larger than its solid shape) faster than `breakSpeed` knocks it over. The solid colliders
/// go at once, so the bus drives on having lost only the prop's share of its momentum; the
/// prop thumps, the camera shakes briefly, and the prop tilts over about its foot away from
/// the bus, lies still for `lieTime` seconds, sinks into the ground and is no longer drawn. Slower than
/// `breakSpeed` the prop stands and its solid shape stops the bus like a wall.
///
/// A prop under a StaticScenery leaves it as it starts to fall and has it merged again, so
/// that the merged copy of the standing prop is not left behind.
class BreakawayProp : public engine::Component {
 public:
  /// Speed of the bus, m/s, from which it knocks the prop over (a walk is about 1.5).
  float breakSpeed = 2.0f;
  /// The prop's mass, kg: the share of the bus's momentum it takes on impact.
  float mass = 150.0f;
  /// Seconds from the hit until the prop lies on the ground.
  float fallTime = 0.8f;
  /// Angle from upright it comes to rest at, degrees (a tree's crown keeps it off the ground).
  float fallAngle = 88.0f;
  /// Seconds it lies before it sinks away.
  float lieTime = 8.0f;
  /// Camera shake on impact, world units at its strongest.
  float shake = 0.2f;

  /// Seconds taken to sink into the ground once `lieTime` is over.
  static constexpr float kSinkTime = 1.5f;
  /// How deep it sinks meanwhile, m: a fallen tree's crown goes under too.
  static constexpr float kSinkDepth = 3.0f;
  /// Mass assumed for a bus body that reports none, kg.
  static constexpr float kFallbackBusMass = 11000.0f;

  enum class State { Standing, Falling, Lying, Sinking, Gone };
  State GetState() const { return state_; }
  /// Degrees from upright now.
  float GetTilt() const { return tilt_; }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  static void Reflect(engine::ClassBuilder<BreakawayProp>& c);

 private:
  /// The bus's body when `other` is a solid collider of a driven vehicle, else null.
  static engine::Rigidbody* BusBody(const engine::Collider& other);
  /// Knocks the prop over if the bus comes at it fast enough; `approach` is the bus's velocity
  /// before any contact with the prop, m/s.
  void TryKnock(engine::Rigidbody& bus, engine::Vec3 approach, bool restoreVelocity);
  void SwitchCollidersOff();
  /// Moves the prop out of the merged scenery it stands in (queued from the physics events).
  void LeaveScenery();
  void Thump();
  /// The fall, a frame at a time, from the frame of the hit until the prop has gone. A routine
  /// rather than an update, so that the hundreds of props that stand cost no time per frame.
  engine::Routine Fall();
  /// Moves the fall on by `dt` seconds; false once the prop has gone.
  bool Animate(float dt);

  std::vector<engine::Ref<engine::Collider>> colliders_;  // solid shapes and trigger, on the prop and below
  engine::Vec3 foot_{0.0f};                               // world position of the prop's origin at the hit
  engine::Quat upright_{1.0f, 0.0f, 0.0f, 0.0f};          // world rotation at the hit
  engine::Vec3 fallAxis_{1.0f, 0.0f, 0.0f};               // horizontal axis the prop turns about
  float impactSpeed_ = 0.0f;                              // m/s, for the loudness of the thump
  State state_ = State::Standing;
  float clock_ = 0.0f;  // seconds in the current state
  float tilt_ = 0.0f;
};

}  // namespace game
