/*
 * Keeps a Bullet world in line with the scene's colliders and rigid bodies and runs it one step at
 * a time. Add and Remove just link or unlink records and raise flags; the real work waits for Sync
 * at the start of the next step, which drops dead records, attaches colliders to bodies, builds
 * shapes and places them. The step then flushes gathered forces, simulates, writes poses back to
 * the transforms and ends with the contact events. A pose stamp on each record tells a move made
 * from outside from one the simulation wrote itself. Compounds hold raw pointers to the shapes of
 * their parts, so the order in which things are rebuilt and freed matters throughout.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsBullet.h"

namespace engine {
namespace {

// A kinematic body moved further than this in one step is teleported rather than swept, so it
// does not hit what it passes with the speed of the jump.
constexpr float kKinematicTeleportDistance = 5.0f;
// Given to static colliders and bodies alike. Bullet multiplies the frictions of the two sides, so
// a contact between them works with 0.6 * 0.6 = 0.36.
constexpr float kFriction = 0.6f;

/// Changes whenever the transform of `object` or of a parent below `stopAt` is set.
uint64_t PoseStamp(const GameObject* object, const GameObject* stopAt) {
  // Folds the change count and the address of each object on the way up into one hash. The
  // addresses make a new parent show even if its count equals the old one's. With `stopAt` set to
  // the body's object, the body's own motion leaves a part's stamp alone; with null the walk goes
  // up to the root.
  uint64_t stamp = 1469598103934665603ull;
  for (const GameObject* o = object; o != nullptr && o != stopAt; o = o->GetParent()) {
    stamp = (stamp ^ o->GetTransform().GetChangeCount()) * 1099511628211ull;
    stamp = (stamp ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(o))) * 1099511628211ull;
  }
  return stamp;
}

// Sizes and mirrored scales can be negative, while the shapes need positive extents.
Vec3 Abs(Vec3 v) {
  return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// Bakes the world scale into the shape, as a Bullet transform carries rotation and position only.
// Extents have a floor of 0.001, so a size of zero gives a very thin shape and not a degenerate
// one.
std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& s, Vec3 scale) {
  const Vec3 k = Abs(scale);
  switch (s.kind) {
    case Collider::ShapeKind::Box: {
      const Vec3 half = glm::max(Abs(s.size) * k * 0.5f, Vec3(1e-3f));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet's usual margin of 0.04 is too thick for small boxes. A smallest half extent of 0.05
      // gets 0.2 * 0.05 = 0.01; from 0.2 upwards the 0.04 stands.
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      return box;
    }
    case Collider::ShapeKind::Sphere:
      // A sphere cannot be stretched, so the largest scale counts: radius 0.5 under a scale of (1,
      // 2, 1) becomes 1.
      return std::make_unique<btSphereShape>(std::max(s.radius * std::max({k.x, k.y, k.z}), 1e-3f));
    case Collider::ShapeKind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      const float along = k[axis];
      // The larger scale of the two axes across the capsule, for the same reason as with the
      // sphere.
      const float across = axis == 0 ? std::max(k.y, k.z) : axis == 1 ? std::max(k.x, k.z) : std::max(k.x, k.y);
      const float radius = std::max(s.radius * across, 1e-3f);
      // Bullet wants the distance between the centres of the caps, so both radii come off. A
      // height below twice the radius gives 0, which is a sphere.
      const float cylinder = std::max(s.height * along - 2.0f * radius, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case Collider::ShapeKind::Ramp: {
      const Vec3 h = glm::max(Abs(s.size) * k * 0.5f, Vec3(1e-3f));
      auto hull = std::make_unique<btConvexHullShape>();
      // A wedge: four corners of the base at -y, and a top edge at +z only, so the slope climbs
      // from the low edge at -z to the high one at +z.
      const Vec3 corners[] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, h.z},
                              {h.x, -h.y, h.z},   {-h.x, h.y, h.z},  {h.x, h.y, h.z}};
      // With false the bounds are left alone for each point and worked out once after the last.
      for (const Vec3& c : corners) hull->addPoint(ToBt(c), false);
      hull->recalcLocalAabb();
      hull->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
      return hull;
    }
  }
  return std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
}

// Serves as a weight when RebuildBody averages the parts into a centre of mass; the mass itself
// comes from the Rigidbody, so only the ratio between parts matters. A box of 1 x 1 x 1 at x = 0
// and a ramp of the same size at x = 3 weigh 1 and 0.5, which puts the centre at 1.5 / 1.5 = 1.
float ShapeVolume(const Collider::Shape& s, Vec3 scale) {
  const Vec3 k = Abs(scale);
  switch (s.kind) {
    case Collider::ShapeKind::Box:
      return std::abs(s.size.x * s.size.y * s.size.z) * k.x * k.y * k.z;
    case Collider::ShapeKind::Ramp:
      return 0.5f * std::abs(s.size.x * s.size.y * s.size.z) * k.x * k.y * k.z;
    case Collider::ShapeKind::Sphere:
    case Collider::ShapeKind::Capsule:
      return 4.0f * s.radius * s.radius * s.radius * k.x * k.y * k.z + 1e-6f;
  }
  return 1.0f;
}

float LinearDamping(float drag) {
  // Bullet scales the velocity by (1 - d)^dt each step; match v / (1 + drag dt).
  const float dt = Clock::kFixedStep;
  if (drag <= 0.0f) return 0.0f;
  // The power 1 / dt undoes Bullet's power dt. With drag 1 and a step of 0.02, (1 / 1.02)^50 is
  // about 0.37, so d is about 0.63, and one step scales the velocity by 0.37^0.02, or about 1 /
  // 1.02 again.
  return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// The offset is in the object's turned but unscaled frame, so callers multiply a collider's centre
// by its scale first. For a body the offset is its centre of mass, where Bullet has the body's
// origin.
btTransform WorldPose(const Transform& transform, Vec3 localOffset) {
  const Quat rotation = transform.GetRotation();
  const Vec3 position = transform.GetPosition() + rotation * localOffset;
  return btTransform(ToBt(rotation), ToBt(position));
}

// ---- Broadphase filter -----------------------------------------------------------------------

namespace {
// What one broadphase entry stands for. `body` stays null for a static collider, while a volume on
// a body carries that body.
struct Side {
  const BodyRecord* body = nullptr;
  bool trigger = false;
  bool dynamic = false;
};
Side Classify(const btBroadphaseProxy* proxy) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const auto* handle = static_cast<const PhysicsHandle*>(object->getUserPointer());
  // An object without a handle counts as static and solid.
  if (handle == nullptr) return {};
  if (handle->kind == PhysicsHandle::Kind::Body) {
    const auto* record = static_cast<const BodyRecord*>(handle);
    return {record, false, !record->kinematic};
  }
  // Static colliders and volumes come this way. A solid part of a body has no entry of its own; it
  // is covered by the body's compound above.
  const auto* collider = static_cast<const ColliderProxy*>(handle);
  return {collider->body, collider->trigger, collider->body != nullptr && !collider->body->kinematic};
}
}  // namespace

// The order of the tests matters: the same-body test has to come before the trigger test, or a
// body would set off its own volumes. A kinematic body and a static volume pass at the third test,
// while the same body and a static floor fall through to the last and are dropped.
bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const Side a = Classify(proxy0);
  const Side b = Classify(proxy1);
  if (a.body != nullptr && a.body == b.body) return false;   // parts of one body
  if (a.body == nullptr && b.body == nullptr) return false;  // static meets static
  if (a.trigger || b.trigger) return true;                   // a volume and something that moves
  return a.dynamic || b.dynamic;                             // kinematic and static do not push each other
}

// ---- World ---------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  // Bullet then asks this filter in place of its own test of groups and masks, so the groups given
  // when objects are added do not decide which pairs meet.
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static shapes only move when we move them (and then we update their bounds ourselves).
  world.setForceUpdateAllAabbs(false);
  world.getSolverInfo().m_numIterations = 10;
}

// Bullet holds raw pointers to actions and objects, so they leave the world before they are freed.
// Vehicles go before the bodies they drive.
PhysicsWorld::Impl::~Impl() {
  for (auto& v : vehicles) RemoveVehicle(*v);
  for (auto& c : colliders) {
    if (c->object && c->inWorld) world.removeCollisionObject(c->object.get());
    c->inWorld = false;
  }
  for (auto& b : bodies) RemoveBody(*b);
  vehicles.clear();
  for (auto& b : bodies) b->body.reset();
  colliders.clear();
  bodies.clear();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world (a scene's objects go first, but never count on it).
  for (auto& c : impl_->colliders) {
    if (c->collider) {
      // With these cleared, a later OnDisable or destructor of the component finds no world and
      // does not call back into this one.
      c->collider->world_ = nullptr;
      c->collider->proxy_ = nullptr;
    }
  }
  for (auto& b : impl_->bodies) {
    if (b->rigidbody) {
      b->rigidbody->world_ = nullptr;
      b->rigidbody->record_ = nullptr;
    }
  }
  for (auto& v : impl_->vehicles) {
    if (v->controller) v->OnWorldGone();
  }
}

PhysicsWorld& PhysicsWorld::Of(const Component& component) {
  // The component's object must already be in a scene.
  return component.GetGameObject()->GetScene()->GetSystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
  gravity_ = gravity;
  impl_->world.setGravity(ToBt(gravity));
  // Bullet's own setGravity passes the new value to active bodies only. The sleeping ones get it
  // here and are woken, so they start to move under it.
  for (auto& b : impl_->bodies) {
    if (b->body && b->rigidbody && b->rigidbody->GetUseGravity() && !b->kinematic) {
      b->body->setGravity(ToBt(gravity));
      b->body->activate(true);
    }
  }
}

namespace {

/// The Bullet object of a rigid body, or null.
const btCollisionObject* BodyObject(const PhysicsWorld::Impl& impl, const Rigidbody* rigidbody) {
  // Null matches no object in SeenByCast, so the cast then leaves nothing out.
  if (rigidbody == nullptr) return nullptr;
  for (const auto& record : impl.bodies) {
    if (record->rigidbody == rigidbody) return record->body.get();
  }
  return nullptr;
}

/// Solid colliders only (a trigger volume gives no contact response), never `ignore`.
bool SeenByCast(const btBroadphaseProxy* proxy, const btCollisionObject* ignore) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  // Reads the flag BuildCollider sets on trigger volumes.
  return object != ignore && object->hasContactResponse();
}

// The filter is asked for a broadphase entry before its shape is tested, so a skipped object
// cannot hide a solid one behind it.
struct ClosestSolidRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestSolidRay(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
      : ClosestRayResultCallback(from, to), ignore(skip) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return SeenByCast(proxy, ignore); }
  const btCollisionObject* ignore;
};

struct ClosestSolidSweep : btCollisionWorld::ClosestConvexResultCallback {
  ClosestSolidSweep(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
      : ClosestConvexResultCallback(from, to), ignore(skip) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return SeenByCast(proxy, ignore); }
  const btCollisionObject* ignore;
};

}  // namespace

// Sees the world as the last step or Sync left it: a collider added or moved since is found at its
// new place only after the next step. A body has one Bullet object for its solid parts, so
// `ignore` leaves them out together.
std::optional<PhysicsWorld::CastHit> PhysicsWorld::Raycast(Vec3 from, Vec3 to, const Rigidbody* ignore) const {
  // Without length there is no direction to cast in.
  if (glm::length(to - from) < 1e-5f) return std::nullopt;
  ClosestSolidRay callback(ToBt(from), ToBt(to), BodyObject(*impl_, ignore));
  impl_->world.rayTest(ToBt(from), ToBt(to), callback);
  if (!callback.hasHit()) return std::nullopt;
  // The fraction runs from 0 at `from` to 1 at `to`: a hit 2.5 along a ray of length 10 gives
  // 0.25.
  return CastHit{FromBt(callback.m_hitPointWorld), FromBt(callback.m_hitNormalWorld.normalized()),
                 callback.m_closestHitFraction};
}

std::optional<PhysicsWorld::CastHit> PhysicsWorld::SphereCast(Vec3 from, Vec3 to, float radius,
                                                              const Rigidbody* ignore) const {
  if (glm::length(to - from) < 1e-5f) return std::nullopt;
  btSphereShape sphere(std::max(radius, 1e-3f));
  const btTransform start(btQuaternion::getIdentity(), ToBt(from));
  const btTransform end(btQuaternion::getIdentity(), ToBt(to));
  ClosestSolidSweep callback(ToBt(from), ToBt(to), BodyObject(*impl_, ignore));
  impl_->world.convexSweepTest(&sphere, start, end, callback);
  if (!callback.hasHit()) return std::nullopt;
  const float fraction = callback.m_closestHitFraction;
  // The point is where the sphere's centre stands at the hit, not where it touches as in Raycast.
  // From x = 0 to 10 with a fraction of 0.4 it is x = 4.
  return CastHit{from + (to - from) * fraction, FromBt(callback.m_hitNormalWorld.normalized()), fraction};
}

// Records of departed components stay in the list until RemoveDead, so its size could be too high.
int PhysicsWorld::GetBodyCount() const {
  return static_cast<int>(
      std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const auto& b) { return b->rigidbody != nullptr; }));
}

int PhysicsWorld::GetColliderCount() const {
  return static_cast<int>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                        [](const auto& c) { return c->collider != nullptr; }));
}

void PhysicsWorld::StepSimulationOnly(float dt) {
  // With no substeps allowed, Bullet takes dt whole as one step instead of cutting it into fixed
  // ones. Settings, gathered forces, transforms and events are left alone here.
  impl_->world.stepSimulation(dt, 0, dt);
}

void PhysicsWorld::Add(Collider* collider) {
  auto proxy = std::make_unique<ColliderProxy>();
  proxy->collider = collider;
  // Ids rise in the order of registration, and the events are sorted by them. A collider switched
  // off and on again gets a new id and so moves to the end.
  proxy->id = impl_->nextId++;
  proxy->trigger = collider->IsTrigger();
  collider->proxy_ = proxy.get();
  collider->world_ = this;
  impl_->colliders.push_back(std::move(proxy));
  impl_->structureDirty = true;
}

// Cuts the link and leaves the rest to RemoveDead at the next step. The component may go in the
// middle of an event call, while contact pairs still point to its proxy, so the proxy must not be
// freed here.
void PhysicsWorld::Remove(Collider* collider) {
  if (collider->proxy_) {
    // The queue holds raw pointers, and RemoveDead frees the proxy before Sync walks the queue.
    std::erase(impl_->reshaped, collider->proxy_);
    collider->proxy_->collider = nullptr;
  }
  collider->proxy_ = nullptr;
  collider->world_ = nullptr;
  impl_->hasDead = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::Reshaped(Collider* collider) {
  // Queued once, however many setters run between two steps.
  if (collider->proxy_ &&
      std::find(impl_->reshaped.begin(), impl_->reshaped.end(), collider->proxy_) == impl_->reshaped.end()) {
    impl_->reshaped.push_back(collider->proxy_);
  }
}

void PhysicsWorld::Add(Rigidbody* body) {
  auto record = std::make_unique<BodyRecord>();
  record->rigidbody = body;
  record->id = impl_->nextId++;
  body->record_ = record.get();
  body->world_ = this;
  impl_->bodies.push_back(std::move(record));
  // Colliders at or below the body's object may now belong to it, which Attach finds out.
  impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Rigidbody* body) {
  if (body->record_) body->record_->rigidbody = nullptr;
  body->record_ = nullptr;
  body->world_ = nullptr;
  impl_->hasDead = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::Add(std::unique_ptr<VehicleBackend> vehicle) {
  impl_->vehicles.push_back(std::move(vehicle));
}

// A null controller marks the vehicle as dead: the step and Sync pass over it, and RemoveDead
// frees it. No collider changes its body through this, so the structure is not marked as changed.
void PhysicsWorld::Remove(VehicleBackend* vehicle) {
  if (vehicle) {
    vehicle->controller = nullptr;
    vehicle->owner = nullptr;
  }
  impl_->hasDead = true;
}

// ---- The step ------------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(Scene& scene, float dt) {
  if (dt <= 0.0f) return;
  Impl& m = *impl_;
  // Brings in what the components changed since the last step, so the loops below meet records
  // that match them.
  m.Sync(scene);
  for (auto& v : m.vehicles) {
    // Runs before the forces are flushed, so a force added to a Rigidbody here still counts in
    // this step.
    if (v->controller && v->vehicle) v->PreStep(dt);
  }
  for (auto& b : m.bodies) {
    if (!b->rigidbody || !b->body) continue;
    m.FlushForces(*b, dt);
    // Dispatch takes the relative velocity of a hit from this, as the step itself already changes
    // the velocity of bodies that collide.
    b->preStepVelocity = b->kinematic ? Vec3(0.0f) : FromBt(b->body->getLinearVelocity());
  }
  m.world.stepSimulation(dt, 0, dt);
  for (auto& b : m.bodies) {
    if (b->rigidbody && b->body) m.WriteBack(*b);
  }
  for (auto& v : m.vehicles) {
    if (v->controller && v->vehicle) v->PostStep(dt);
  }
  // The poses just written are the simulation's own, not moves to pick up.
  scene.TakeMoved();
  // The last step's pairs become the ones to compare with. This has to come after Sync, where
  // RemoveDead takes pairs with departed colliders out of `contacts`; otherwise Dispatch would
  // follow pointers to freed proxies.
  m.previousContacts.swap(m.contacts);
  m.CollectContacts();
  m.Dispatch(m.previousContacts);
}

// Does the least that brings a collider up to date: a new shape if none was built or the settings
// or scale changed, otherwise a new place if it moved, otherwise nothing. A proxy's body must
// still have its rigidbody, which RemoveDead sees to beforehand.
void PhysicsWorld::Impl::CheckCollider(ColliderProxy& proxy) {
  GameObject* object = proxy.collider->GetGameObject();
  const GameObject* stopAt = proxy.body ? proxy.body->rigidbody->GetGameObject() : nullptr;
  const uint64_t stamp = PoseStamp(object, stopAt);
  const bool moved = stamp != proxy.poseStamp;
  proxy.poseStamp = stamp;
  bool rebuild = !proxy.built || proxy.shapeVersion != proxy.collider->GetShapeVersion();
  if (!rebuild && moved) rebuild = object->GetTransform().GetLossyScale() != proxy.scale;
  if (rebuild) {
    BuildCollider(proxy);
  } else if (moved) {
    if (proxy.body) {
      proxy.body->shapeDirty = true;  // a part moved on its body
    } else {
      SyncStatic(proxy);
    }
  }
}

// A move carries the children along, so the whole subtree is visited. If a parent and its child
// both count as moved, the second visit finds the stamps already up to date and changes nothing.
void PhysicsWorld::Impl::CheckStaticBelow(const GameObject& object) {
  if (auto it = staticByObject.find(&object); it != staticByObject.end()) {
    for (ColliderProxy* proxy : it->second) {
      if (proxy->collider && !proxy->body) CheckCollider(*proxy);
    }
  }
  for (const auto& child : object.GetChildren()) CheckStaticBelow(*child);
}

// Enters the parents too, so one lookup in Sync tells whether a moved object can have a static
// collider below it. Between full passes entries are only added; a stale one costs a walk that
// finds nothing.
void PhysicsWorld::Impl::AddToStaticTree(const GameObject& object) {
  for (const GameObject* o = &object; o != nullptr; o = o->GetParent()) staticTree.insert(o);
}

void PhysicsWorld::Impl::Sync(Scene& scene) {
  // Comes first because the checks below follow a proxy's body to its rigidbody. It may also mark
  // the structure as changed, which is tested right after.
  if (hasDead) RemoveDead();
  if (structureDirty) {
    Attach();
    checkAllStatic = true;
  }
  // Solid and trigger colliders live apart: a switch between them changes the make-up.
  for (ColliderProxy* proxy : reshaped) {
    if (proxy->collider && proxy->trigger != proxy->collider->IsTrigger()) {
      // One Attach goes over the whole list, so the first mismatch is enough.
      Attach();
      checkAllStatic = true;
      break;
    }
  }
  scene.TrackMoves();
  // Taken even when the full pass below does not use it, so that the same moves do not come up
  // again at the next step.
  const std::vector<GameObject*> moved = scene.TakeMoved();
  if (checkAllStatic) {
    checkAllStatic = false;
    // These lists point to proxies that RemoveDead may have freed. Removing a collider marks the
    // structure as changed, so they are filled again here before anything reads them.
    staticByObject.clear();
    staticTree.clear();
    attached.clear();
    for (auto& p : colliders) {
      if (p->collider == nullptr) continue;
      CheckCollider(*p);
      if (p->body) {
        attached.push_back(p.get());
      } else {
        staticByObject[p->collider->GetGameObject()].push_back(p.get());
        AddToStaticTree(*p->collider->GetGameObject());
      }
    }
  } else {
    // The parts of bodies are few: looked at every step, in the order they were switched on.
    for (ColliderProxy* proxy : attached) {
      if (proxy->collider && proxy->body) CheckCollider(*proxy);
    }
    for (ColliderProxy* proxy : reshaped) {
      // Those on bodies were looked at in the loop above.
      if (proxy->collider && !proxy->body) CheckCollider(*proxy);
    }
    for (const GameObject* object : moved) {
      if (!staticTree.count(object)) continue;
      CheckStaticBelow(*object);
      // It may have a new parent (a change of parent counts as a move).
      AddToStaticTree(*object);
    }
  }
  reshaped.clear();
  for (auto& b : bodies) {
    // Runs after the colliders, since CheckCollider marks a body whose parts changed and the
    // rebuild should follow in the same step.
    if (b->rigidbody) SyncBody(*b);
  }
  // Comes after the bodies, because RebuildBody drops the vehicle's Bullet object and it is built
  // again here in the same step. A vehicle that finds no body, or whose Build fails, is tried
  // again at the next one.
  for (auto& v : vehicles) {
    if (v->controller == nullptr) continue;
    if (v->body == nullptr || v->body->rigidbody == nullptr) {
      auto* rb = v->owner->GetGameObject()->GetComponent<Rigidbody>();
      v->body = rb ? rb->record_ : nullptr;
      if (v->body) v->body->vehicle = v.get();
    }
    if (v->body == nullptr || !v->body->body) continue;
    if (!v->vehicle && !v->Build(world)) continue;
    // The action runs only while the body is dynamic; it is taken out here and put back once the
    // body is dynamic again.
    if (v->body->kinematic && v->inWorld) RemoveVehicle(*v);
    if (!v->body->kinematic && !v->inWorld) AddVehicle(*v);
  }
}

void PhysicsWorld::Impl::RemoveDead() {
  hasDead = false;
  // Pairs that name a departed collider are dropped without a leave event.
  contacts.erase(
      std::remove_if(contacts.begin(), contacts.end(), [](const Pair& p) { return !p.a->collider || !p.b->collider; }),
      contacts.end());
  // Vehicles go first, as they and the body records point to each other.
  for (auto it = vehicles.begin(); it != vehicles.end();) {
    VehicleBackend& v = **it;
    if (v.controller != nullptr) {
      ++it;
      continue;
    }
    RemoveVehicle(v);
    if (v.body) v.body->vehicle = nullptr;
    it = vehicles.erase(it);
  }
  // Keeps the shapes of departed colliders alive until this function returns. Compounds of
  // surviving bodies point to them until the rebuild at the end.
  std::vector<std::unique_ptr<btCollisionShape>> retired;
  for (auto& b : bodies) {
    if (b->rigidbody != nullptr) continue;
    if (b->vehicle) {
      RemoveVehicle(*b->vehicle);
      b->vehicle->vehicle.reset();
      b->vehicle->body = nullptr;
      b->vehicle = nullptr;
    }
    RemoveBody(*b);
    for (ColliderProxy* c : b->solids) {
      c->body = nullptr;
      // A part that ends up with no body looks unchanged to Attach, null before and null after.
      // Clearing this makes CheckCollider build it anew as a static collider.
      c->built = false;
    }
    for (ColliderProxy* c : b->triggers) {
      if (c->object && c->inWorld) world.removeCollisionObject(c->object.get());
      c->inWorld = false;
      c->object.reset();
      c->body = nullptr;
      c->built = false;
    }
    b->solids.clear();
    b->triggers.clear();
    structureDirty = true;
  }
  for (auto& c : colliders) {
    if (c->collider != nullptr) continue;
    if (c->object && c->inWorld) {
      // Bodies asleep on the collider would otherwise hang in the air. They are found through
      // their contacts, which go with the object, so they are woken before it is removed.
      WakeTouching(*c->object);
      world.removeCollisionObject(c->object.get());
    }
    if (BodyRecord* body = c->body) {
      auto drop = [&](std::vector<ColliderProxy*>& list) {
        list.erase(std::remove(list.begin(), list.end(), c.get()), list.end());
      };
      drop(body->solids);
      drop(body->triggers);
      body->shapeDirty = true;
    }
    retired.push_back(std::move(c->shape));
  }
  colliders.erase(std::remove_if(colliders.begin(), colliders.end(), [](const auto& c) { return !c->collider; }),
                  colliders.end());
  bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](const auto& b) { return !b->rigidbody; }), bodies.end());
  // Rebuild the bodies that lost parts now, so no compound refers to a freed shape.
  for (auto& b : bodies) {
    // A marked body without a Bullet object is left to SyncBody.
    if (b->shapeDirty && b->body) RebuildBody(*b);
  }
}

// Gives each collider the nearest registered body at or above its object and sorts it under solids
// or triggers. Colliders for which neither changed are passed over and keep their shape and place.
void PhysicsWorld::Impl::Attach() {
  structureDirty = false;
  for (auto& p : colliders) {
    ColliderProxy& proxy = *p;
    if (proxy.collider == nullptr) continue;
    BodyRecord* want = nullptr;
    for (GameObject* o = proxy.collider->GetGameObject(); o != nullptr && want == nullptr; o = o->GetParent()) {
      // A disabled body has no record, so the search goes on to the parents.
      if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->record_ && rb->record_->rigidbody) want = rb->record_;
    }
    const bool trigger = proxy.collider->IsTrigger();
    if (want == proxy.body && trigger == proxy.trigger) continue;
    // Leave the old place.
    if (BodyRecord* old = proxy.body) {
      auto drop = [&](std::vector<ColliderProxy*>& list) {
        list.erase(std::remove(list.begin(), list.end(), &proxy), list.end());
      };
      drop(old->solids);
      drop(old->triggers);
      old->shapeDirty = true;
    }
    if (proxy.object && proxy.inWorld) {
      WakeTouching(*proxy.object);
      world.removeCollisionObject(proxy.object.get());
    }
    proxy.inWorld = false;
    proxy.object.reset();
    proxy.trigger = trigger;
    proxy.body = want;
    // Makes CheckCollider build it from scratch, as a static object, a volume and a part of a
    // compound are set up in different ways.
    proxy.built = false;
    proxy.poseStamp = 0;
    if (want) {
      (trigger ? want->triggers : want->solids).push_back(&proxy);
      want->shapeDirty = true;
    }
  }
}

void PhysicsWorld::Impl::BuildCollider(ColliderProxy& proxy) {
  Collider& collider = *proxy.collider;
  GameObject* object = collider.GetGameObject();
  const Vec3 scale = object->GetTransform().GetLossyScale();
  // Held until the function returns: the Bullet object or the compound points to the old shape
  // until it is replaced below.
  std::unique_ptr<btCollisionShape> old = std::move(proxy.shape);
  proxy.shape = MakeShape(collider.GetShape(), scale);
  // Stored as a PhysicsHandle because readers turn the bare pointer back into that type before
  // they look at its kind.
  proxy.shape->setUserPointer(static_cast<PhysicsHandle*>(&proxy));
  proxy.scale = scale;
  proxy.shapeVersion = collider.GetShapeVersion();
  proxy.built = true;

  if (proxy.body && !proxy.trigger) {
    // A part of a compound: the body takes the new shape now, before the old one goes.
    proxy.body->shapeDirty = true;
    // Needed only if a live compound may hold the old shape. New parts wait for SyncBody, which
    // then rebuilds once for them together.
    if (old && proxy.body->body) RebuildBody(*proxy.body);
    return;
  }
  if (proxy.object && proxy.inWorld) {
    WakeTouching(*proxy.object);  // what rests on the old shape must notice the new one
    world.removeCollisionObject(proxy.object.get());
  }
  proxy.inWorld = false;
  if (proxy.trigger) {
    proxy.object = std::make_unique<btCollisionObject>();
    // Bullet still finds contacts for such an object, which CollectContacts reads, but pushes
    // nothing. A volume on a body is not static, as PlaceTriggers moves it with the body.
    proxy.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    (proxy.body ? 0 : btCollisionObject::CF_STATIC_OBJECT));
  } else {
    // A mass of zero makes the body static.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, proxy.shape.get());
    info.m_friction = kFriction;
    proxy.object = std::make_unique<btRigidBody>(info);
  }
  proxy.object->setCollisionShape(proxy.shape.get());
  proxy.object->setUserPointer(static_cast<PhysicsHandle*>(&proxy));
  if (proxy.body) {
    // Bullet looks for no contacts between two inactive objects and leaves the bounds of inactive
    // ones as they are. Kept active, the volume still reports a body asleep inside it, and its
    // bounds follow the body it sits on.
    proxy.object->forceActivationState(DISABLE_DEACTIVATION);
    proxy.body->shapeDirty = true;  // places the volume on the body
    return;
  }
  // Placed before it is added, so it enters the broadphase with the right bounds. `inWorld` is
  // still false, so SyncStatic sets the pose and does no more.
  SyncStatic(proxy);
  if (auto* body = btRigidBody::upcast(proxy.object.get())) {
    world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  } else {
    world.addCollisionObject(proxy.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Saves refreshing the bounds of a still volume at each step. Bullet puts static rigid bodies
    // to sleep by itself when they are added.
    proxy.object->forceActivationState(ISLAND_SLEEPING);
  }
  proxy.inWorld = true;
}

// Finds the neighbours through Bullet's contact manifolds, so it works only while `object` is
// still in the world.
void PhysicsWorld::Impl::WakeTouching(const btCollisionObject& object) {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == &object   ? m->getBody1()
                                     : m->getBody1() == &object ? m->getBody0()
                                                                : nullptr;
    if (other != nullptr && !other->isStaticObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void PhysicsWorld::Impl::SyncStatic(ColliderProxy& proxy) {
  if (!proxy.object) return;
  const Transform& t = proxy.collider->GetGameObject()->GetTransform();
  // `scale` is the one BuildCollider last used; CheckCollider rebuilds on a new scale, so it is
  // current here. A centre of (0, 1, 0) under a scale of 2 lies 2 along the object's own up axis.
  const Vec3 offset = proxy.collider->GetCenter() * proxy.scale;
  const btTransform pose = WorldPose(t, offset);
  if (proxy.inWorld) WakeTouching(*proxy.object);  // whatever rests on it must notice
  proxy.object->setWorldTransform(pose);
  proxy.object->setInterpolationWorldTransform(pose);
  // The constructor turned off the refresh of bounds for inactive objects, so a moved static one
  // needs it by hand.
  if (proxy.inWorld) world.updateSingleAabb(proxy.object.get());
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& record) {
  Rigidbody& rb = *record.rigidbody;
  // Any changed setting leads to a full rebuild, which also places the body, so the pose check
  // below is not needed then.
  if (!record.body || record.shapeDirty || record.propsVersion != rb.propsVersion_ ||
      record.kinematicVersion != rb.kinematicVersion_) {
    RebuildBody(record);
    return;
  }
  GameObject* object = rb.GetGameObject();
  const uint64_t stamp = PoseStamp(object, nullptr);
  // WriteBack stores the stamp after writing the simulated pose, so a difference means that
  // something else moved the object.
  if (stamp == record.poseStamp) return;
  record.poseStamp = stamp;
  // Moved from outside: teleport, keeping the velocity.
  const btTransform pose = WorldPose(object->GetTransform(), record.centerOfMass);
  btRigidBody& body = *record.body;
  const bool sweep = record.kinematic &&
                     (pose.getOrigin() - body.getWorldTransform().getOrigin()).length() < kKinematicTeleportDistance;
  body.setWorldTransform(pose);
  // Bullet works out a kinematic body's velocity from the gap between the interpolation pose and
  // the new one. Left at the old pose, a move of 0.1 in a step of 0.02 pushes what it meets at
  // speed 5; set to the new pose, the jump carries no speed.
  if (!sweep) body.setInterpolationWorldTransform(pose);
  // Awake, its bounds are brought up to date by the step itself (nothing asks the broadphase
  // between here and the step): doing it here as well cost a second pass per moved body.
  body.activate(true);
  // The volumes must be at the new place before the step looks for contacts.
  PlaceTriggers(record);
}

// Makes or remakes the Bullet body from the component's settings and its solid colliders, then
// hangs the volumes on it. The body is taken out of the world first and added again at the end, as
// Bullet files a body by its mass and flags when it is added.
void PhysicsWorld::Impl::RebuildBody(BodyRecord& record) {
  Rigidbody& rb = *record.rigidbody;
  GameObject* object = rb.GetGameObject();
  const Transform& t = object->GetTransform();
  const bool existed = record.body != nullptr;
  Vec3 velocity = rb.velocity_, spin = rb.angularVelocity_;
  if (existed) {
    const bool stayDynamic = !record.kinematic && !rb.isKinematic_;
    // A body that stays dynamic keeps the speed Bullet has for it, so a new mass or shape does not
    // stop it in flight.
    velocity = stayDynamic ? FromBt(record.body->getLinearVelocity()) : Vec3(0.0f);
    spin = stayDynamic ? FromBt(record.body->getAngularVelocity()) : Vec3(0.0f);
  }
  if (record.vehicle && record.vehicle->inWorld) RemoveVehicle(*record.vehicle);
  if (record.inWorld) RemoveBody(record);

  // Parts in the object's frame, and the centre of mass among them.
  const btTransform objectPose = WorldPose(t, Vec3(0.0f));
  const btTransform toObject = objectPose.inverse();
  std::vector<btTransform> parts;
  Vec3 weighted{0.0f};
  float volume = 0.0f;
  for (ColliderProxy* solid : record.solids) {
    // A rebuild set off by one part can come before CheckCollider has reached the others, and the
    // compound needs a shape for each.
    if (!solid->built || !solid->shape) {
      const Vec3 scale = solid->collider->GetGameObject()->GetTransform().GetLossyScale();
      solid->shape = MakeShape(solid->collider->GetShape(), scale);
      solid->shape->setUserPointer(static_cast<PhysicsHandle*>(solid));
      solid->scale = scale;
      solid->shapeVersion = solid->collider->GetShapeVersion();
      solid->built = true;
    }
    const Transform& ct = solid->collider->GetGameObject()->GetTransform();
    // The pose in the object's unscaled frame; the scale is already in the offset and in the
    // shape.
    const btTransform local = toObject * WorldPose(ct, solid->collider->GetCenter() * solid->scale);
    parts.push_back(local);
    const float v = ShapeVolume(solid->collider->GetShape(), solid->scale);
    weighted += FromBt(local.getOrigin()) * v;
    volume += v;
  }
  // A centre that was set wins. Otherwise it is the average by volume: volume 1 at x = 0 and
  // volume 3 at x = 4 give 12 / 4 = 3.
  const Vec3 com = rb.hasCenterOfMass_ ? rb.centerOfMass_ : (volume > 0.0f ? weighted / volume : Vec3(0.0f));
  record.centerOfMass = com;
  // Bullet has a body's origin at its centre of mass, so the parts shift back by it: with the
  // centre at x = 3, a part at 4 ends up at 1.
  const btTransform toBody(btQuaternion::getIdentity(), ToBt(-com));

  std::unique_ptr<btCollisionShape> shape;
  if (record.solids.empty()) {
    // Touches nothing, but the body can still fall and take forces.
    shape = std::make_unique<btEmptyShape>();
  } else {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(record.solids.size()));
    for (size_t i = 0; i < record.solids.size(); ++i) {
      record.solids[i]->bodyLocal = toBody * parts[i];
      // Child i has to be solids[i], as the events find the collider of a contact by its child
      // index.
      compound->addChildShape(record.solids[i]->bodyLocal, record.solids[i]->shape.get());
    }
    shape = std::move(compound);
  }
  shape->setUserPointer(static_cast<PhysicsHandle*>(&record));

  const float mass = std::max(rb.mass_, 0.001f);
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (record.solids.empty()) {
    // The empty shape has no extent to take an inertia from, and with none the body could not be
    // turned, so a unit box stands in.
    btBoxShape(btVector3(0.5f, 0.5f, 0.5f)).calculateLocalInertia(mass, inertia);
  } else {
    shape->calculateLocalInertia(mass, inertia);
  }

  if (!existed) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_friction = kFriction;
    info.m_angularDamping = 0.0f;
    record.body = std::make_unique<btRigidBody>(info);
    record.body->setUserPointer(static_cast<PhysicsHandle*>(&record));
  } else {
    record.body->setCollisionShape(shape.get());
  }
  // The old compound lives on until the end of the function, well after the body has let go of it.
  std::unique_ptr<btCollisionShape> oldShape = std::move(record.shape);
  record.shape = std::move(shape);

  btRigidBody& body = *record.body;
  record.kinematic = rb.isKinematic_;
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (record.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  if (record.kinematic) {
    body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    // Bullet does not put a body in this state to sleep, so its moves go on being turned into
    // velocity.
    body.forceActivationState(DISABLE_DEACTIVATION);
    velocity = spin = Vec3(0.0f);
  } else {
    body.setMassProps(mass, inertia);
    body.forceActivationState(record.vehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0.0f);
  }
  body.setDamping(LinearDamping(rb.drag_), LinearDamping(rb.angularDrag_));
  int rigidFlags = body.getFlags();
  // The flag stops Bullet from giving the body the world's gravity when it is added or when that
  // gravity changes.
  if (rb.useGravity_) {
    rigidFlags &= ~BT_DISABLE_WORLD_GRAVITY;
  } else {
    rigidFlags |= BT_DISABLE_WORLD_GRAVITY;
  }
  body.setFlags(rigidFlags);
  body.setGravity(rb.useGravity_ && !record.kinematic ? world.getGravity() : btVector3(0.0f, 0.0f, 0.0f));

  const btTransform pose = WorldPose(t, com);
  body.setCenterOfMassTransform(pose);
  // Set along with the pose itself, so that the rebuild of a kinematic body is not taken for a
  // move with speed.
  body.setInterpolationWorldTransform(pose);
  body.setLinearVelocity(ToBt(velocity));
  body.setAngularVelocity(ToBt(spin));
  body.setInterpolationLinearVelocity(ToBt(velocity));
  body.setInterpolationAngularVelocity(ToBt(spin));
  body.updateInertiaTensor();
  body.clearForces();
  AddBody(record);

  for (ColliderProxy* trigger : record.triggers) {
    // For a volume on a body BuildCollider makes the object and returns, without calling back into
    // this function. The mark it leaves on the body is cleared below.
    if (!trigger->built) BuildCollider(*trigger);
    const Transform& ct = trigger->collider->GetGameObject()->GetTransform();
    // Relative to the centre of mass, like the parts of the compound, so PlaceTriggers can
    // multiply it with the body's pose.
    trigger->bodyLocal = pose.inverse() * WorldPose(ct, trigger->collider->GetCenter() * trigger->scale);
    if (trigger->object && !trigger->inWorld) {
      world.addCollisionObject(trigger->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      trigger->inWorld = true;
    }
  }
  PlaceTriggers(record);

  record.shapeDirty = false;
  // Notes what was built, so the next SyncBody finds nothing to do until a count or the pose
  // changes.
  record.propsVersion = rb.propsVersion_;
  record.kinematicVersion = rb.kinematicVersion_;
  record.poseStamp = PoseStamp(object, nullptr);
  if (record.vehicle) {
    // The wheels hang off the centre of mass, which may have moved.
    RemoveVehicle(*record.vehicle);
    // Sync builds it again after the bodies, later in the same step.
    record.vehicle->vehicle.reset();
  }
  oldShape.reset();
}

void PhysicsWorld::Impl::AddBody(BodyRecord& record) {
  if (record.inWorld || !record.body) return;
  world.addRigidBody(record.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Adding a body resets its gravity from the world; respect the body's own switch.
  if (!record.rigidbody->useGravity_ || record.kinematic) record.body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
  record.inWorld = true;
}

void PhysicsWorld::Impl::RemoveBody(BodyRecord& record) {
  // A body already out of the world is passed over, so callers need not check.
  if (!record.inWorld || !record.body) return;
  world.removeRigidBody(record.body.get());
  record.inWorld = false;
}

void PhysicsWorld::Impl::AddVehicle(VehicleBackend& vehicle) {
  if (vehicle.inWorld || !vehicle.vehicle) return;
  world.addAction(vehicle.vehicle.get());
  vehicle.inWorld = true;
}

// Has to run before the vehicle's Bullet object is freed, as the world holds a raw pointer to it.
void PhysicsWorld::Impl::RemoveVehicle(VehicleBackend& vehicle) {
  if (!vehicle.inWorld || !vehicle.vehicle) return;
  world.removeAction(vehicle.vehicle.get());
  vehicle.inWorld = false;
}

void PhysicsWorld::Impl::PlaceTriggers(BodyRecord& record) {
  if (record.triggers.empty() || !record.body) return;
  const btTransform& pose = record.body->getWorldTransform();
  for (ColliderProxy* trigger : record.triggers) {
    if (!trigger->object) continue;
    // The step refreshes the bounds, as volumes on bodies stay active.
    trigger->object->setWorldTransform(pose * trigger->bodyLocal);
  }
}

void PhysicsWorld::Impl::FlushForces(BodyRecord& record, float dt) {
  Rigidbody& rb = *record.rigidbody;
  if (!rb.hasPending_) return;
  // For a kinematic body the gathered values are cleared below without being used.
  if (!record.kinematic) {
    btRigidBody& body = *record.body;
    body.activate(true);
    // Bullet spreads forces and torques over the step, while the impulse and the velocity changes
    // act at once. On a mass of 2 with dt 0.02, a force of 10 adds 0.1 to the velocity; a velocity
    // change of 10 adds the full 10.
    body.applyCentralForce(ToBt(rb.pendingForce_));
    body.applyTorque(ToBt(rb.pendingTorque_));
    body.applyTorqueImpulse(ToBt(rb.pendingTorqueImpulse_));
    body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.pendingVelocityChange_));
    body.setAngularVelocity(body.getAngularVelocity() + ToBt(rb.pendingAngularChange_));
  }
  (void)dt;
  rb.pendingForce_ = rb.pendingTorque_ = rb.pendingTorqueImpulse_ = Vec3(0.0f);
  rb.pendingVelocityChange_ = rb.pendingAngularChange_ = Vec3(0.0f);
  rb.hasPending_ = false;
}

void PhysicsWorld::Impl::WriteBack(BodyRecord& record) {
  // For a kinematic body the transform leads and Bullet follows, and a sleeping body has not
  // moved.
  if (record.kinematic || !record.body->isActive()) return;
  const btTransform& pose = record.body->getWorldTransform();
  const Quat rotation = FromBt(pose.getRotation());
  // From the centre of mass back to the object's origin: an upright body at height 5 with its
  // centre at (0, 1, 0) puts the object at height 4.
  const Vec3 position = FromBt(pose.getOrigin()) - rotation * record.centerOfMass;
  GameObject* object = record.rigidbody->GetGameObject();
  Transform& t = object->GetTransform();
  if (const Transform* parent = t.GetParent()) {
    // Into the parent's frame directly (the transform's own world setters invert a full matrix).
    const Quat toParent = glm::inverse(parent->GetRotation());
    // Undoes the parent's position, rotation and scale in turn: with an unturned parent at x = 10
    // and scale 2, a world x of 16 becomes 3.
    t.SetLocalPosition(toParent * (position - parent->GetPosition()) / parent->GetLossyScale());
    t.SetLocalRotation(toParent * rotation);
  } else {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
  }
  // Taken after the setters above have raised the change count; otherwise the next SyncBody would
  // take this write for a move from outside.
  record.poseStamp = PoseStamp(object, nullptr);
  PlaceTriggers(record);
}

}  // namespace engine
