// The physics components: colliders and rigid bodies. Their backend records live in the scene's
// PhysicsWorld; these components hold the settings and hand them over at the next step.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBullet.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// ---- Collider ----------------------------------------------------------------------------------

Collider::~Collider() {
  // Null unless registered: PhysicsWorld sets world_ in Add and clears it in Remove and in its own
  // destructor, so a collider disabled earlier, or one that outlived its world, skips the call.
  if (world_) world_->Remove(this);
}

// Only a record is made here. The shape, and the body it belongs to, are worked out by Sync at the
// next step.
void Collider::OnEnable() {
  PhysicsWorld::Of(*this).Add(this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(this);
}

void Collider::ShapeChanged() {
  // CheckCollider compares this count with the one it last built from and makes a new shape when
  // they differ. The call below puts the collider on the world's queue, since a change of settings
  // leaves no trace in the transform.
  ++shapeVersion_;
  if (world_) world_->Reshaped(this);
}

void Collider::SetIsTrigger(bool trigger) {
  // A real switch makes the next Sync run Attach over the colliders, so setting the same value
  // again stops here.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}

// Climbs from the collider's own object to the root and takes the first active body, so one on the
// same object wins over one on a parent. Attach makes the same climb for the backend, but goes by
// the body's record instead of its active state.
Rigidbody* Collider::GetAttachedRigidbody() const {
  for (GameObject* o = GetGameObject(); o != nullptr; o = o->GetParent()) {
    if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) return rb;
  }
  return nullptr;
}

void Collider::Reflect(ClassBuilder<Collider>& c) {
  c.Property("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger)
      .Property("center", &Collider::GetCenter, &Collider::SetCenter)
      .Property("wholeInside", &Collider::IsWholeInside, &Collider::SetWholeInside);
}

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

Collider::Shape BoxCollider::GetShape() const {
  Shape s;
  s.kind = ShapeKind::Box;
  s.center = GetCenter();
  // The size goes out unscaled; MakeShape multiplies in the object's world scale.
  s.size = size_;
  return s;
}

void BoxCollider::Reflect(ClassBuilder<BoxCollider>& c) {
  c.Base<Collider>().Property("size", &BoxCollider::GetSize, &BoxCollider::SetSize);
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

Collider::Shape SphereCollider::GetShape() const {
  Shape s;
  s.kind = ShapeKind::Sphere;
  s.center = GetCenter();
  s.radius = radius_;
  return s;
}

void SphereCollider::Reflect(ClassBuilder<SphereCollider>& c) {
  c.Base<Collider>().Property("radius", &SphereCollider::GetRadius, &SphereCollider::SetRadius);
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  // An axis index: 0 is x, 1 is y, 2 is z. MakeShape picks the capsule class and the scale factors
  // by it. A value of 5 becomes 2 and -1 becomes 0.
  direction_ = std::clamp(direction, 0, 2);
  ShapeChanged();
}

Collider::Shape CapsuleCollider::GetShape() const {
  Shape s;
  s.kind = ShapeKind::Capsule;
  s.center = GetCenter();
  s.radius = radius_;
  // The full length with both caps: MakeShape takes two radii off it, so height 2 with radius 0.5
  // leaves a cylinder of 1.
  s.height = height_;
  s.direction = direction_;
  return s;
}

void CapsuleCollider::Reflect(ClassBuilder<CapsuleCollider>& c) {
  c.Base<Collider>()
      .Property("radius", &CapsuleCollider::GetRadius, &CapsuleCollider::SetRadius)
      .Property("height", &CapsuleCollider::GetHeight, &CapsuleCollider::SetHeight)
      .Property("direction", &CapsuleCollider::GetDirection, &CapsuleCollider::SetDirection);
}

void RampCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

Collider::Shape RampCollider::GetShape() const {
  Shape s;
  s.kind = ShapeKind::Ramp;
  s.center = GetCenter();
  s.size = size_;
  return s;
}

void RampCollider::Reflect(ClassBuilder<RampCollider>& c) {
  c.Base<Collider>().Property("size", &RampCollider::GetSize, &RampCollider::SetSize);
}

// ---- Rigidbody ---------------------------------------------------------------------------------

Rigidbody::~Rigidbody() {
  if (world_) world_->Remove(this);
}

// Marks the world's structure as changed, so the next Sync moves to this body the colliders on its
// object and below that have no nearer body.
void Rigidbody::OnEnable() {
  PhysicsWorld::Of(*this).Add(this);
}

void Rigidbody::OnDisable() {
  // A body switched off and on again starts from rest.
  velocity_ = angularVelocity_ = Vec3(0.0f);
  if (world_) world_->Remove(this);
}

void Rigidbody::SetMass(float mass) {
  // AddForce divides by the mass, and Bullet takes a mass of zero for a static body, so it stays
  // at 0.001 or more.
  mass_ = std::max(mass, 0.001f);
  // SyncBody rebuilds the Bullet body when this differs from the count on its record, so several
  // setters called between two steps cost one rebuild.
  ++propsVersion_;
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  ++propsVersion_;
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  ++propsVersion_;
}

void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  ++propsVersion_;
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  ++kinematicVersion_;
  if (kinematic) {
    velocity_ = angularVelocity_ = Vec3(0.0f);
    // Forces gathered but not yet flushed are dropped, or they would fire when the body turns
    // dynamic again.
    pendingForce_ = pendingTorque_ = pendingTorqueImpulse_ = Vec3(0.0f);
    pendingVelocityChange_ = pendingAngularChange_ = Vec3(0.0f);
    hasPending_ = false;
  }
}

namespace {
// A record exists from the moment of registration, its Bullet body only from the first
// RebuildBody, so both need checking.
bool LiveBody(const BodyRecord* record) {
  return record != nullptr && record->body != nullptr;
}
}  // namespace

Vec3 Rigidbody::GetVelocity() const {
  if (isKinematic_) return Vec3(0.0f);
  // The component's flag changes at once, the record's at the next rebuild. Bullet holds the true
  // velocity only while both say dynamic; otherwise the last value set is the answer.
  if (LiveBody(record_) && !record_->kinematic) return FromBt(record_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (isKinematic_) return;
  // Kept on the component too, as RebuildBody starts a newly made body from it.
  velocity_ = velocity;
  if (LiveBody(record_) && !record_->kinematic) {
    record_->body->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, whatever velocity it is given.
    record_->body->activate(true);
  }
}

Vec3 Rigidbody::GetAngularVelocity() const {
  if (isKinematic_) return Vec3(0.0f);
  if (LiveBody(record_) && !record_->kinematic) return FromBt(record_->body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
  if (isKinematic_) return;
  angularVelocity_ = velocity;
  if (LiveBody(record_) && !record_->kinematic) {
    record_->body->setAngularVelocity(ToBt(velocity));
    record_->body->activate(true);
  }
}

Vec3 Rigidbody::GetCenterOfMass() const {
  if (hasCenterOfMass_) return centerOfMass_;
  // The centre RebuildBody last worked out from the solid colliders, so it follows a change of
  // shape only after the next step.
  return record_ ? record_->centerOfMass : Vec3(0.0f);
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
  hasCenterOfMass_ = true;
  centerOfMass_ = local;
  ++propsVersion_;
}

void Rigidbody::ResetCenterOfMass() {
  hasCenterOfMass_ = false;
  ++propsVersion_;
}

Vec3 Rigidbody::GetWorldCenterOfMass() const {
  const Transform& t = GetTransform();
  // The centre is in the object's turned but unscaled frame, as in WorldPose, so no scale is
  // applied.
  return t.GetPosition() + t.GetRotation() * GetCenterOfMass();
}

// Gathers instead of applying: FlushForces hands the sums to Bullet at the next step, so calls
// made in between add up. The mass used is the one at the time of the call. With mass 2, a value
// of 10 adds 20 to the force as Acceleration, and 5 to the velocity as Impulse.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      break;
    case ForceMode::Acceleration:
      pendingForce_ += force * mass_;
      break;
    case ForceMode::Impulse:
      pendingVelocityChange_ += force / mass_;
      break;
    case ForceMode::VelocityChange:
      pendingVelocityChange_ += force;
      break;
  }
  hasPending_ = true;
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
  // Turned from the object's axes into the world's; scale has no part in it, so the strength stays
  // the same.
  AddForce(GetTransform().GetRotation() * force, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      pendingTorque_ += torque;
      break;
    case ForceMode::Acceleration:
      // Taken straight as a change of spin, which needs no inertia: 10 with a step of 0.02 adds
      // 0.2.
      pendingAngularChange_ += torque * Time::FixedDeltaTime();
      break;
    case ForceMode::Impulse:
      // Kept apart from the spin changes because Bullet still has to divide it by the body's
      // inertia.
      pendingTorqueImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      pendingAngularChange_ += torque;
      break;
  }
  hasPending_ = true;
}

bool Rigidbody::IsSleeping() const {
  // False as well before the Bullet body exists, and for a kinematic body, which RebuildBody keeps
  // from sleeping.
  return LiveBody(record_) && !record_->body->isActive();
}

void Rigidbody::WakeUp() {
  if (LiveBody(record_)) record_->body->activate(true);
}

void Rigidbody::Reflect(ClassBuilder<Rigidbody>& c) {
  c.Property("mass", &Rigidbody::GetMass, &Rigidbody::SetMass)
      .Property("drag", &Rigidbody::GetDrag, &Rigidbody::SetDrag)
      .Property("angularDrag", &Rigidbody::GetAngularDrag, &Rigidbody::SetAngularDrag)
      .Property("useGravity", &Rigidbody::GetUseGravity, &Rigidbody::SetUseGravity)
      .Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetIsKinematic)
      .Property("centerOfMass", &Rigidbody::GetCenterOfMass, &Rigidbody::SetCenterOfMass)
      .Property("velocity", &Rigidbody::GetVelocity, &Rigidbody::SetVelocity)
      .Property("angularVelocity", &Rigidbody::GetAngularVelocity, &Rigidbody::SetAngularVelocity);
}

COACHLINE_COMPONENT(Collider);
COACHLINE_COMPONENT(BoxCollider);
COACHLINE_COMPONENT(SphereCollider);
COACHLINE_COMPONENT(CapsuleCollider);
COACHLINE_COMPONENT(RampCollider);
COACHLINE_COMPONENT(Rigidbody);

}  // namespace engine
