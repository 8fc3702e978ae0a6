#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody;
struct ColliderProxy;

/// A solid shape or a trigger volume of an object, in the object's local frame (its scale applies).
///
/// A collider belongs to the nearest Rigidbody on its object or above it; without one it is a
/// static collider that stays where its object is put. Switching the component off (or
/// deactivating its object) takes the shape out of the world at once; contact and trigger pairs
/// it was in are forgotten without a leave event, and switching it on again can give a new enter.
///
/// A trigger volume does not push anything; bodies passing through it raise
/// OnTriggerEnter/Stay/Exit on the components of both objects (and of the rigid body's object
/// for a collider on a child). Two solid colliders touching raise OnCollisionEnter. Trigger and
/// collision events need a rigid body on at least one side.
class Collider : public Component {
 public:
  enum class ShapeKind { Box, Sphere, Capsule, Ramp };

  /// The shape as the physics backend builds it; lengths in the object's local units.
  struct Shape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};  // box and ramp: full extents
    float radius = 0.5f;
    float height = 2.0f;  // capsule: end to end
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  };

  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// A box trigger volume that counts another collider as inside only while the whole of it is
  /// inside the box: its enter comes once the other shape is wholly within, its leave as soon as
  /// any part of it pokes out. A volume a little larger than what it is meant to hold is then
  /// only "entered" by something that stands in it, not by something that drives through.
  /// Ignored on solid colliders and on shapes other than a box.
  bool IsWholeInside() const { return wholeInside_; }
  void SetWholeInside(bool wholeInside) { wholeInside_ = wholeInside; }
  Vec3 GetCenter() const { return center_; }
  void SetCenter(Vec3 center);

  /// The rigid body this collider moves with; null for a static collider.
  Rigidbody* GetAttachedRigidbody() const;

  virtual Shape GetShape() const = 0;
  /// Bumped by every change of the shape's description.
  uint32_t GetShapeVersion() const { return shapeVersion_; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<Collider>& c);

 protected:
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  ColliderProxy* proxy_ = nullptr;
  Vec3 center_{0.0f};
  bool isTrigger_ = false;
  bool wholeInside_ = false;
  uint32_t shapeVersion_ = 0;
};

/// A box of `size` (full extents) around `center`.
class BoxCollider : public Collider {
 public:
  Vec3 GetSize() const { return size_; }
  void SetSize(Vec3 size);
  Shape GetShape() const override;

  static void Reflect(ClassBuilder<BoxCollider>& c);

 private:
  Vec3 size_{1.0f};
};

/// A ball of `radius` around `center`.
class SphereCollider : public Collider {
 public:
  float GetRadius() const { return radius_; }
  void SetRadius(float radius);
  Shape GetShape() const override;

  static void Reflect(ClassBuilder<SphereCollider>& c);

 private:
  float radius_ = 0.5f;
};

/// A capsule of `radius` and total `height` along axis `direction` (0 x, 1 y, 2 z), for walkers.
class CapsuleCollider : public Collider {
 public:
  float GetRadius() const { return radius_; }
  void SetRadius(float radius);
  float GetHeight() const { return height_; }
  void SetHeight(float height);
  int GetDirection() const { return direction_; }
  void SetDirection(int direction);
  Shape GetShape() const override;

  static void Reflect(ClassBuilder<CapsuleCollider>& c);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

/// A wedge for ramps, the shape of the "ramp" mesh: `size` x wide, y high and z long around
/// `center`; its floor is flat, its back face (+z) is `size.y` high and its top slopes down to
/// the floor's front edge (-z). Driving towards +z takes a vehicle up the slope.
class RampCollider : public Collider {
 public:
  Vec3 GetSize() const { return size_; }
  void SetSize(Vec3 size);
  Shape GetShape() const override;

  static void Reflect(ClassBuilder<RampCollider>& c);

 private:
  Vec3 size_{4.0f, 1.0f, 8.0f};
};

/// What a component hears about a contact in OnCollisionEnter: the other party and the contact.
struct Collision {
  /// The other collider.
  Collider* collider = nullptr;
  /// The other collider's object (its tag is the other party's tag).
  GameObject* gameObject = nullptr;
  /// The other collider's rigid body; null when it is static.
  Rigidbody* rigidbody = nullptr;
  /// A point of the contact, in world units.
  Vec3 contactPoint{0.0f};
  /// Contact normal in world space, pointing from the other collider towards ours.
  Vec3 normal{0.0f};
  /// The other body's velocity minus ours as the step that made the contact began (m/s).
  Vec3 relativeVelocity{0.0f};
};

}  // namespace engine
