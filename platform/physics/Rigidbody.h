#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

class PhysicsWorld;
struct BodyRecord;

/// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons, applied over the next physics step (mass matters)
  Acceleration,    // m/s², applied over the next physics step (mass does not matter)
  Impulse,         // newton-seconds, at once (mass matters)
  VelocityChange,  // m/s, at once (mass does not matter)
};

/// Makes its object a body moved by physics: gravity, forces and contacts with the colliders of
/// its object and of its children (those not under another Rigidbody). After every physics step
/// the object's transform shows the body's pose; setting the transform from code teleports the
/// body there, keeping its velocity.
///
/// A kinematic body is not moved by physics; it stays where its transform puts it and pushes
/// what it touches. Switching to kinematic keeps the pose and stops the body; switching back
/// lets it fall and be pushed from rest.
///
/// Forces and velocity changes are gathered and applied at the start of the next physics step,
/// so reading the velocity right after AddForce still shows the old value.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  /// Mass in kilograms (at least 0.001).
  float GetMass() const { return mass_; }
  void SetMass(float mass);
  /// Linear drag: the velocity shrinks by the factor 1 / (1 + drag × dt) every step.
  float GetDrag() const { return drag_; }
  void SetDrag(float drag);
  float GetAngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool GetUseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);

  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);

  /// Velocity of the centre of mass in m/s (zero for a kinematic body).
  Vec3 GetVelocity() const;
  void SetVelocity(Vec3 velocity);
  /// Angular velocity in world space, radians per second.
  Vec3 GetAngularVelocity() const;
  void SetAngularVelocity(Vec3 velocity);

  /// Centre of mass in the object's local frame (unscaled). Unless set, the middle of the
  /// body's solid colliders.
  Vec3 GetCenterOfMass() const;
  void SetCenterOfMass(Vec3 local);
  /// Goes back to the automatic centre of mass.
  void ResetCenterOfMass();
  Vec3 GetWorldCenterOfMass() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// The same with the vector in the body's own axes (x right, y up, z forward).
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Torque in world axes; Force/Impulse modes in N·m (·s), the others ignore the inertia.
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  /// True while physics has put the body to rest (it wakes when pushed, moved or forced).
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<Rigidbody>& c);

 private:
  friend class PhysicsWorld;
  friend class VehicleController;

  PhysicsWorld* world_ = nullptr;
  BodyRecord* record_ = nullptr;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool hasCenterOfMass_ = false;
  Vec3 centerOfMass_{0.0f};
  uint32_t propsVersion_ = 0;  // mass, drag, gravity, centre of mass
  uint32_t kinematicVersion_ = 0;

  // Velocity before the body exists (and the one it starts with).
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  // Gathered until the next step, in world axes.
  Vec3 pendingForce_{0.0f};
  Vec3 pendingTorque_{0.0f};
  Vec3 pendingTorqueImpulse_{0.0f};
  Vec3 pendingVelocityChange_{0.0f};
  Vec3 pendingAngularChange_{0.0f};
  bool hasPending_ = false;
};

}  // namespace engine
