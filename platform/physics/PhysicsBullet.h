#pragma once

// The physics backend on Bullet. Only platform/*.cpp files include this header; game code sees
// the interfaces in Collider.h, Rigidbody.h, PhysicsWorld.h and VehicleController.h.

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

class VehicleController;
class VehicleWheel;
struct BodyRecord;
struct VehicleBackend;

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

/// What every Bullet collision object's user pointer (and every child shape's) points at.
struct PhysicsHandle {
  enum class Kind : uint8_t { Body, Collider };
  explicit PhysicsHandle(Kind k) : kind(k) {}
  Kind kind;
};

/// The backend side of one Collider. A solid collider of a rigid body is a child of the body's
/// compound shape; every other collider has a collision object of its own (a static body, or a
/// non-responding object for a trigger volume).
struct ColliderProxy : PhysicsHandle {
  ColliderProxy() : PhysicsHandle(Kind::Collider) {}

  Collider* collider = nullptr;  // null once the component has gone; the proxy is freed at the next step
  uint64_t id = 0;               // registration order: the order events are told in
  BodyRecord* body = nullptr;    // the rigid body it moves with; null for a static collider
  bool trigger = false;
  bool built = false;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static body or trigger object; null for a solid child
  bool inWorld = false;
  btTransform bodyLocal = btTransform::getIdentity();  // pose in the body's (centre of mass) frame
  uint64_t poseStamp = 0;  // transform changes of its object (and, for a child, up to its body)
  uint32_t shapeVersion = 0;
  Vec3 scale{1.0f};
};

/// The backend side of one Rigidbody.
struct BodyRecord : PhysicsHandle {
  BodyRecord() : PhysicsHandle(Kind::Body) {}

  Rigidbody* rigidbody = nullptr;  // null once the component has gone
  uint64_t id = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> shape;  // compound of the solids, or an empty shape
  std::vector<ColliderProxy*> solids;       // compound child i is solids[i]
  std::vector<ColliderProxy*> triggers;     // trigger volumes that ride along
  bool inWorld = false;
  bool kinematic = false;
  bool shapeDirty = true;
  uint64_t poseStamp = 0;
  uint32_t propsVersion = ~0u;
  uint32_t kinematicVersion = ~0u;
  Vec3 centerOfMass{0.0f};  // in the object's frame, unscaled
  Vec3 preStepVelocity{0.0f};
  VehicleBackend* vehicle = nullptr;
};

/// A ray cast for the wheels that sees only solid colliders and never the vehicle itself.
class VehicleRaycaster : public btVehicleRaycaster {
 public:
  VehicleRaycaster(btCollisionWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  btCollisionWorld& world_;
  const btCollisionObject* self_;
};

/// The backend side of one VehicleController: Bullet's raycast vehicle on the body's chassis.
/// The vehicle kit derives from it; the world only builds, steps and drops it.
struct VehicleBackend {
  virtual ~VehicleBackend() = default;
  VehicleController* controller = nullptr;  // null once the component has gone
  Component* owner = nullptr;               // the same component, as the world sees it
  BodyRecord* body = nullptr;
  std::unique_ptr<VehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  bool inWorld = false;
  struct Wheel {
    VehicleWheel* component = nullptr;
    Transform* transform = nullptr;
    float hardpointHeight = 0.0f;  // spring top above the rest position, in the vehicle's up axis
    bool steer = false, drive = false, handbrake = false;
    bool directChild = true;
    float spin = 0.0f;  // rolling angle, radians
  };
  std::vector<Wheel> wheels;
  float driven = 0.0f;      // wheels the engine drives
  float handbraked = 0.0f;  // wheels the handbrake holds

  /// Builds the raycast vehicle from the controller's wheels; false when it cannot yet.
  virtual bool Build(btDynamicsWorld& world) = 0;
  /// Start of a physics step: clamp the inputs, publish the speed, set engine, brakes, steering.
  virtual void PreStep(float dt) = 0;
  /// End of a physics step: move the wheel objects.
  virtual void PostStep(float dt) = 0;
  /// The world is going away before the controller.
  virtual void OnWorldGone() = 0;
};

/// Keeps pairs that can never give a contact or an event out of the broadphase.
struct OverlapFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  OverlapFilter filter;

  std::vector<std::unique_ptr<ColliderProxy>> colliders;  // in registration order
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<VehicleBackend>> vehicles;
  uint64_t nextId = 1;
  bool structureDirty = false;
  bool hasDead = false;
  // Static colliders are looked at only when something says they may have changed: all of
  // them after a change of the world's make-up, else those whose shape changed (`reshaped`)
  // and those on or below an object that was moved from outside the physics.
  bool checkAllStatic = true;
  std::vector<ColliderProxy*> reshaped;
  std::unordered_map<const GameObject*, std::vector<ColliderProxy*>> staticByObject;
  /// The objects that hold a static collider or have one somewhere below them: a moved object
  /// outside this set (a car of the traffic, its wheels) has no static collider to move along.
  std::unordered_set<const GameObject*> staticTree;
  std::vector<ColliderProxy*> attached;  // the colliders that ride on bodies, in registration order

  /// A touching (or overlapping) pair of colliders, `a` registered before `b`.
  struct Pair {
    ColliderProxy* a = nullptr;
    ColliderProxy* b = nullptr;
    bool trigger = false;
    float depth = 0.0f;  // smallest contact distance (negative: penetrating)
    Vec3 point{0.0f};
    Vec3 normalOnB{0.0f, 1.0f, 0.0f};  // contact normal pointing from b towards a
  };
  std::vector<Pair> contacts;  // touching after the last step, sorted by ids
  std::vector<Pair> previousContacts;
  std::vector<Pair> scratch;
  enum class PairEvent { Enter, Stay, Exit };
  struct PendingEvent {
    Pair pair;
    PairEvent event;
  };
  std::vector<PendingEvent> events;

  void Sync(Scene& scene);
  /// Picks up a change of the collider's shape, a move or a rescale of its object.
  void CheckCollider(ColliderProxy& proxy);
  /// Checks the static colliders on `object` and below it.
  void CheckStaticBelow(const GameObject& object);
  /// Puts `object` and its parents into `staticTree`.
  void AddToStaticTree(const GameObject& object);
  void RemoveDead();
  void Attach();
  void BuildCollider(ColliderProxy& proxy);
  void SyncStatic(ColliderProxy& proxy);
  void WakeTouching(const btCollisionObject& object);
  void SyncBody(BodyRecord& record);
  void RebuildBody(BodyRecord& record);
  void AddBody(BodyRecord& record);
  void RemoveBody(BodyRecord& record);
  void AddVehicle(VehicleBackend& vehicle);
  void RemoveVehicle(VehicleBackend& vehicle);
  void PlaceTriggers(BodyRecord& record);
  void FlushForces(BodyRecord& record, float dt);
  void WriteBack(BodyRecord& record);
  void CollectContacts();
  void Dispatch(const std::vector<Pair>& previous);
};

/// Pose of an object as Bullet sees it: its world pose, moved to `localOffset` (unscaled).
btTransform WorldPose(const Transform& transform, Vec3 localOffset);

}  // namespace engine
