#pragma once

#include <memory>
#include <optional>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace engine {

class Collider;
class Rigidbody;
class VehicleController;
struct VehicleBackend;

/// The physics of one scene: its rigid bodies, colliders, trigger volumes and vehicles.
/// Created on demand by the first physics component of a scene (Scene::GetSystem) and stepped
/// by the engine after every FixedUpdate.
///
/// One step: pick up what changed since the last step (components switched on or off, shapes,
/// teleports of transforms, the kinematic switch), let the vehicles read their inputs, apply
/// the gathered forces, advance the simulation by the fixed step, write the new poses into the
/// transforms, then tell components about trigger and collision events, in a fixed order (the
/// order the colliders were switched on). No component code runs while the simulation itself
/// advances, so any callback may move, switch off, deactivate or destroy objects.
class PhysicsWorld : public SceneSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of the scene that holds the component.
  static PhysicsWorld& Of(const Component& component);

  void PhysicsStep(Scene& scene, float dt) override;

  Vec3 GetGravity() const { return gravity_; }
  void SetGravity(Vec3 gravity);

  /// Number of rigid bodies and of colliders in the world (after the last step's changes).
  int GetBodyCount() const;
  int GetColliderCount() const;

  /// What a cast met first: the point and surface normal (world space) and how far along the
  /// segment, 0 at its start and 1 at its end.
  struct CastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float fraction = 1.0f;
  };
  /// The first solid collider on the segment `from` to `to`; trigger volumes and the colliders of
  /// `ignore` (may be null) are not seen. Sees the world as of the last physics step; nullopt
  /// when nothing is in the way.
  std::optional<CastHit> Raycast(Vec3 from, Vec3 to, const Rigidbody* ignore = nullptr) const;
  /// The same for a sphere of `radius` metres swept from `from` to `to`: where its centre stops.
  std::optional<CastHit> SphereCast(Vec3 from, Vec3 to, float radius, const Rigidbody* ignore = nullptr) const;

  /// For benchmarks: only the simulation's own step of the same bodies, without anything of
  /// ours around it (no transform sync, no vehicle inputs, no events).
  void StepSimulationOnly(float dt);

  struct Impl;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class VehicleController;

  void Add(Collider* collider);
  void Remove(Collider* collider);
  // The collider's shape description changed; it is rebuilt at the next step.
  void Reshaped(Collider* collider);
  void Add(Rigidbody* body);
  void Remove(Rigidbody* body);
  // A vehicle's backend, made by the vehicle kit; the world steps it with the bodies.
  void Add(std::unique_ptr<VehicleBackend> vehicle);
  // Its owner has gone; the world drops it at the next step.
  void Remove(VehicleBackend* vehicle);

  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
