/*
 * Drives a Bullet raycast vehicle from the inputs on a controller component. OnEnable hands a
 * backend to the physics world, which owns it; Build creates the springs and wheels, PreStep turns
 * inputs into wheel forces before a step, and PostStep copies the result onto the wheel
 * transforms. Controller and backend share state through plain pointers, which LeaveWorld and
 * OnWorldGone clear. The backend's wheel list and Bullet's own run in the same order, so one index
 * serves both.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsBullet.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/save/Preferences.h"

namespace engine {
namespace {

// Sizes the spring sag, the suspension force limit and the rolling resistance. The wheels settle
// at their modelled height only if the world pulls equally hard.
constexpr float kGravity = 9.81f;
// Speed at which the engine's pull has halved (it delivers power, not a fixed force), m/s.
constexpr float kPowerKneeSpeed = 18.0f;
// Width of the governor's fade below the governed speed, m/s.
constexpr float kGovernorBand = 2.0f;
// Rolling resistance fades out below this speed, so a standing vehicle is not pushed about.
constexpr float kRollingFadeSpeed = 0.5f;
// How high ResetVehicle lifts the vehicle before it settles on its wheels again, m.
constexpr float kResetLift = 1.0f;
// Pedal values below this count as released.
constexpr float kPedalDeadZone = 0.01f;

}  // namespace

// ---- Ray cast for the wheels -------------------------------------------------------------------

namespace {

/// Exact ray against a box (Bullet's general convex ray test loses centimetres against large
/// boxes such as a whole ground, which makes springs chatter). False when the ray misses or
/// starts inside.
bool RayBox(const btVector3& from, const btVector3& to, const btTransform& pose, const btVector3& half,
            btScalar& fraction, btVector3& normal) {
  // In the box's own space each pair of faces is a range along one axis, and the ray is inside the
  // box while it is within all three ranges at once.
  const btTransform toLocal = pose.inverse();
  const btVector3 a = toLocal(from);
  const btVector3 d = toLocal(to) - a;
  // Starting from 0 and 1 limits the answer to the segment itself. A ray from y = 2 to y = -2
  // against a half height of 1 enters at 0.25 and leaves at 0.75.
  btScalar enter = 0.0f, leave = 1.0f;
  int axis = -1;
  btScalar side = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces would divide by almost zero. It either stays between them all
    // the way or misses the box.
    if (std::abs(d[i]) < 1e-9f) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    const btScalar t1 = (-half[i] - a[i]) / d[i];
    const btScalar t2 = (half[i] - a[i]) / d[i];
    const btScalar near = std::min(t1, t2), far = std::max(t1, t2);
    // The last range entered is the face that is hit. Its normal points against the ray, hence the
    // sign opposite to the direction.
    if (near > enter) {
      enter = near;
      axis = i;
      side = d[i] > 0.0f ? -1.0f : 1.0f;
    }
    leave = std::min(leave, far);
    if (enter > leave) return false;
  }
  // No face was crossed on the way in, so the ray began inside the box or on its surface.
  if (axis < 0) return false;
  btVector3 local(0.0f, 0.0f, 0.0f);
  local[axis] = side;
  fraction = enter;
  normal = pose.getBasis() * local;
  return true;
}

// The nearest hit so far. The starting fraction of 2 lies beyond the ray's end at 1, so the first
// real hit replaces it.
struct RayHit {
  btScalar fraction = 2.0f;
  btVector3 normal{0.0f, 1.0f, 0.0f};
  const btCollisionObject* object = nullptr;
};

// Tests one shape and keeps the hit in `best` only if it is nearer. Boxes take the exact test,
// compounds recurse into their children, and other shapes go to Bullet's ray test. `object` is
// passed down unchanged, so a hit on a nested child still names the body that owns it.
void RayShape(const btVector3& from, const btVector3& to, const btCollisionObject* object,
              const btCollisionShape* shape, const btTransform& pose, RayHit& best) {
  btScalar fraction = 0.0f;
  btVector3 normal;
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const auto* box = static_cast<const btBoxShape*>(shape);
    if (RayBox(from, to, pose, box->getHalfExtentsWithMargin(), fraction, normal) && fraction < best.fraction) {
      best = {fraction, normal, object};
    }
    return;
  }
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      // A child's transform is relative to its compound; multiplying by the parent's pose gives
      // the child's world pose at any depth.
      RayShape(from, to, object, compound->getChildShape(i), pose * compound->getChildTransform(i), best);
    }
    return;
  }
  btCollisionWorld::ClosestRayResultCallback callback(from, to);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(object),
                                  shape, pose, callback);
  if (callback.hasHit() && callback.m_closestHitFraction < best.fraction) {
    best = {callback.m_closestHitFraction, callback.m_hitNormalWorld, object};
  }
}

}  // namespace

/// The vehicle kit's side of a raycast vehicle: reads the controller's inputs, writes its wheels.
struct VehicleKitBackend final : VehicleBackend {
  /// The chassis' last pose with every number finite, to fall back on.
  bool hasGoodPose = false;
  // Meaningful only once hasGoodPose is set, as btTransform's default constructor leaves its
  // numbers unset.
  btTransform goodPose;

  bool Build(btDynamicsWorld& world) override;
  /// True when the chassis' pose and motion are finite; else puts it back on its wheels at
  /// its last finite place and returns false.
  bool KeepFinite(btRigidBody& chassis);
  void PreStep(float dt) override;
  void PostStep(float dt) override;
  // The world is going away first, so the controller drops its pointers; a later LeaveWorld then
  // does not call into a world that is gone.
  void OnWorldGone() override {
    controller->world_ = nullptr;
    controller->backend_ = nullptr;
  }
};

// Finds what a wheel stands on: the broadphase supplies bodies whose bounds the ray may cross,
// then RayShape tests their real shapes. The fraction written to the result is a share of the
// whole ray, and a null return tells Bullet that the wheel is in the air.
void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  // Candidates from the broadphase; the vehicle itself and trigger volumes carry no wheels.
  struct Candidates : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> found;
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      // Objects that are not rigid bodies are dropped here too, so the upcast of the winning
      // object at the end gives a body.
      if (object != self && object->hasContactResponse() && btRigidBody::upcast(object) != nullptr) {
        found.push_back(object);
      }
      return true;
    }
  };
  Candidates candidates;
  candidates.self = self_;
  btVector3 direction = to - from;
  direction.normalize();
  for (int i = 0; i < 3; ++i) {
    // The broadphase tests bounds with the inverse direction. A zero component gets a very large
    // number in place of a division by zero, and the sign tells which side of a box is met first.
    candidates.m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
    candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0.0f;
  }
  // With a unit direction this is the ray's length, so bounds beyond its end are ruled out.
  candidates.m_lambda_max = direction.dot(to - from);
  world_.getBroadphase()->rayTest(from, to, candidates);

  RayHit best;
  // The broadphase does not report bodies in order of distance, so each candidate is tested and
  // the nearest kept.
  for (const btCollisionObject* object : candidates.found) {
    RayShape(from, to, object, object->getCollisionShape(), object->getWorldTransform(), best);
  }
  if (best.object == nullptr || best.fraction > 1.0f) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, best.fraction);
  result.m_hitNormalInWorld = best.normal.normalized();
  result.m_distFraction = best.fraction;
  return const_cast<btRigidBody*>(btRigidBody::upcast(best.object));
}

// ---- Backend -------------------------------------------------------------------------------------

bool VehicleKitBackend::Build(btDynamicsWorld& world) {
  // Nothing has been created yet at this point, so a false return leaves the backend as it was.
  if (controller == nullptr || body == nullptr || !body->body) return false;
  VehicleController& c = *controller;
  GameObject* object = c.GetGameObject();
  const Transform& vt = object->GetTransform();
  const Quat toVehicle = glm::inverse(vt.GetRotation());
  btRigidBody* chassis = body->body.get();

  raycaster = std::make_unique<VehicleRaycaster>(world, chassis);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
  // Right is x, up is y and forward is z. The speed and heading code relies on this when it reads
  // column 2 of the chassis basis as forward.
  vehicle->setCoordinateSystem(0, 1, 2);
  // A chassis that fell asleep while parked would not answer the throttle.
  chassis->forceActivationState(DISABLE_DEACTIVATION);
  wheels.clear();

  std::vector<VehicleWheel*> found;
  // A wheel component on the vehicle's own object is skipped, since PostStep writes each wheel's
  // transform and would move the whole vehicle with it.
  for (VehicleWheel* w : object->GetComponentsInChildren<VehicleWheel>()) {
    if (w->GetGameObject() != object) found.push_back(w);
  }
  const float count = static_cast<float>(std::max<size_t>(found.size(), 1));
  // Springs shared evenly: per-wheel stiffness and damping per unit of chassis mass.
  const float omega = 2.0f * glm::pi<float>() * std::max(c.suspensionFrequency, 0.1f);
  // Bullet multiplies the spring force by the chassis mass, so stiffness is the squared angular
  // frequency divided among the wheels. At 1.5 Hz omega is about 9.42 and its square 88.8, giving
  // 22.2 for each of four wheels.
  const float stiffness = omega * omega / count;
  // Twice omega is critical damping, so a suspensionDamping of 1 stops the body's bounce without
  // overshoot.
  const float damping = 2.0f * std::clamp(c.suspensionDamping, 0.0f, 2.0f) * omega / count;
  // How far the springs sink under the vehicle's weight: at 1.5 Hz, 9.81 / 88.8 is about 0.11 m,
  // whatever the mass.
  const float sag = kGravity / (omega * omega);
  const float mass = body->rigidbody ? body->rigidbody->GetMass() : 1.0f;

  driven = handbraked = 0.0f;
  for (VehicleWheel* w : found) {
    Wheel wheel;
    wheel.component = w;
    wheel.steer = w->steer;
    wheel.drive = w->drive;
    wheel.handbrake = w->handbrake;
    driven += w->drive ? 1.0f : 0.0f;
    handbraked += w->handbrake ? 1.0f : 0.0f;
    wheel.transform = &w->GetTransform();
    wheel.directChild = w->GetGameObject()->GetParent() == object;
    // The rest pose is taken only once. After the first PostStep the transform carries steering,
    // roll and spring travel, and a rebuild that read it again would make those part of the rest
    // pose.
    if (!w->hasRest_) {
      w->restPosition_ = toVehicle * (wheel.transform->GetPosition() - vt.GetPosition());
      w->restRotation_ = toVehicle * wheel.transform->GetRotation();
      w->hasRest_ = true;
    }
    // For a 0.3 m spring with 0.11 m of sag the top goes 0.19 m above the rest position. Under
    // load the spring is also 0.19 m long, which brings the wheel back to where it was modelled.
    // Capping the sag at nine tenths of the length keeps the top above the wheel when springs are
    // very soft.
    const float rest = std::max(w->suspensionDistance, 0.05f);
    // Place the spring's top so that the wheel sits at its rest position under the vehicle's weight.
    wheel.hardpointHeight = rest - std::min(sag, 0.9f * rest);
    // Bullet places wheels relative to the body's centre of mass, so its offset from the vehicle's
    // origin is taken off.
    const Vec3 connection = w->restPosition_ + kUp * wheel.hardpointHeight - body->centerOfMass;
    btWheelInfo& info = vehicle->addWheel(ToBt(connection), btVector3(0.0f, -1.0f, 0.0f), btVector3(-1.0f, 0.0f, 0.0f),
                                          rest, std::max(w->radius, 0.05f), tuning, w->steer);
    info.m_suspensionStiffness = stiffness;
    // Softer when compressing and firmer when extending; the two factors average 1, so the mean
    // damping stays as set.
    info.m_wheelsDampingCompression = 0.8f * damping;
    info.m_wheelsDampingRelaxation = 1.2f * damping;
    // Bullet takes this travel in centimetres: 0.2 m becomes 20.
    info.m_maxSuspensionTravelCm = std::max(c.suspensionTravel, 0.01f) * 100.0f;
    // One wheel may carry up to four times the whole vehicle's weight, which bounds the push after
    // a hard landing.
    info.m_maxSuspensionForce = 4.0f * mass * kGravity;
    info.m_frictionSlip = std::max(c.tyreGrip, 0.0f);
    info.m_rollInfluence = std::clamp(c.rollInfluence, 0.0f, 1.0f);
    // Appended in the same pass as addWheel; PreStep and PostStep depend on the matching order.
    wheels.push_back(wheel);
  }
  // Gives the wheels a defined spring length and pose before the first step. Passing false uses
  // the body's actual pose, not the interpolated one.
  vehicle->resetSuspension();
  for (int i = 0; i < vehicle->getNumWheels(); ++i) vehicle->updateWheelTransform(i, false);
  return true;
}

namespace {
bool IsFinite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
float FiniteOr(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}
}  // namespace

bool VehicleKitBackend::KeepFinite(btRigidBody& chassis) {
  const btTransform& pose = chassis.getWorldTransform();
  const btQuaternion rotation = pose.getRotation();
  const bool finite = IsFinite(pose.getOrigin()) && IsFinite(pose.getBasis().getRow(0)) &&
                      IsFinite(pose.getBasis().getRow(1)) && IsFinite(pose.getBasis().getRow(2)) &&
                      std::isfinite(rotation.w()) && IsFinite(chassis.getLinearVelocity()) &&
                      IsFinite(chassis.getAngularVelocity());
  if (finite) {
    // Refreshed on each finite check. If only a velocity goes bad, the vehicle still returns to
    // the pose saved at the previous check.
    goodPose = pose;
    hasGoodPose = true;
    return true;
  }
  // A NaN or infinity in the body spreads to everything it touches and never leaves: put the
  // vehicle back on its wheels where it last was sound, upright, with its heading, at rest.
  btTransform reset = hasGoodPose ? goodPose : btTransform::getIdentity();
  // Flattening the forward axis drops pitch and roll. Forward along +x gives a yaw of 90 degrees;
  // a vehicle pointing straight up or down has no usable heading and gets 0.
  btVector3 heading = reset.getBasis().getColumn(2);
  heading.setY(0.0f);
  const float yaw = heading.length2() > 1e-8f ? std::atan2(heading.x(), heading.z()) : 0.0f;
  reset.setRotation(btQuaternion(btVector3(0.0f, 1.0f, 0.0f), yaw));
  reset.setOrigin(reset.getOrigin() + btVector3(0.0f, kResetLift, 0.0f));
  // The body, its interpolation state and its motion state each hold a copy of the pose. One left
  // non-finite could bring the bad numbers back.
  chassis.setWorldTransform(reset);
  chassis.setInterpolationWorldTransform(reset);
  if (chassis.getMotionState() != nullptr) chassis.getMotionState()->setWorldTransform(reset);
  chassis.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  chassis.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  chassis.clearForces();
  if (vehicle) vehicle->resetSuspension();
  controller->appliedThrottle_ = 0.0f;
  controller->steerAngle_ = 0.0f;
  Transform& t = controller->GetTransform();
  t.SetPosition(FromBt(reset.getOrigin()));
  t.SetRotation(FromBt(reset.getRotation()));
  Log::ErrorOnce("vehicle " + controller->GetGameObject()->GetPath() +
                 ": physics state went non-finite; put back on its wheels");
  return false;
}

// Runs before a physics step: cleans the inputs, checks the chassis, publishes the speed, then
// sets engine force, brake, steering and grip on each wheel and adds drag. The throttle and
// steering are eased here, so the inputs can jump without the vehicle jerking.
void VehicleKitBackend::PreStep(float dt) {
  VehicleController& c = *controller;
  // A NaN input would pass every clamp.
  c.steerInput = std::clamp(FiniteOr(c.steerInput, 0.0f), -1.0f, 1.0f);
  c.throttleInput = std::clamp(FiniteOr(c.throttleInput, 0.0f), -1.0f, 1.0f);
  c.brakeInput = std::clamp(FiniteOr(c.brakeInput, 0.0f), 0.0f, 1.0f);
  c.handbrakeInput = std::clamp(FiniteOr(c.handbrakeInput, 0.0f), 0.0f, 1.0f);

  btRigidBody& chassis = *body->body;
  // The result is not needed: after a recovery the code below reads the restored pose and a zero
  // velocity, and the step goes on from there.
  if (!body->kinematic) KeepFinite(chassis);
  const Vec3 forward = FromBt(chassis.getWorldTransform().getBasis().getColumn(2));
  const Vec3 velocity = body->kinematic ? Vec3(0.0f) : FromBt(chassis.getLinearVelocity());
  const float speed = glm::dot(velocity, forward);
  // Written before the early return, so a vehicle frozen as kinematic publishes 0 and not the last
  // speed it drove at.
  Preferences::SetFloat(VehicleController::kSpeedKey, speed);
  if (!inWorld) return;

  const float mass = body->rigidbody->GetMass();
  // The throttle builds up over throttleRampTime and lets go twice as fast.
  const float ramp = dt / std::max(c.throttleRampTime, 1e-3f);
  // Easing means less pedal or the opposite direction. Going from 0.8 to -1 counts because the
  // product is negative, although the new input is larger. With a ramp time of 0.5 s and a step of
  // 0.02 s the throttle builds by 0.04 and lets go by 0.08.
  const bool easing =
      std::abs(c.throttleInput) < std::abs(c.appliedThrottle_) || c.throttleInput * c.appliedThrottle_ < 0.0f;
  c.appliedThrottle_ = MoveTowards(c.appliedThrottle_, c.throttleInput, easing ? 2.0f * ramp : ramp);

  // Less lock at speed; the wheels turn at steerSpeed.
  const float speedShare = std::clamp(std::abs(speed) / std::max(c.topSpeed, 1.0f), 0.0f, 1.0f);
  // With locks of 35 and 10 degrees, half the top speed allows 22.5.
  const float lock = Lerp(c.maxSteerAngle, c.highSpeedSteerAngle, speedShare);
  c.steerAngle_ = MoveTowards(c.steerAngle_, c.steerInput * lock, c.steerSpeed * dt);

  float drive = 0.0f;
  if (c.appliedThrottle_ > 0.0f) {
    // Rolling backwards counts as standing still, as a negative speed would shrink the divisor
    // below and raise the pull above its starting value. With a top speed of 25, the governor is
    // 0.5 at 24 m/s and 0 from 25 up.
    const float v = std::max(speed, 0.0f);
    const float governor = std::clamp((c.topSpeed - v) / kGovernorBand, 0.0f, 1.0f);
    drive = c.appliedThrottle_ * mass * c.acceleration * governor / (1.0f + v / kPowerKneeSpeed);
  } else if (c.appliedThrottle_ < 0.0f) {
    // The applied throttle is negative here, and so is the force. The fade covers 1 m/s, half the
    // forward band, and the pull does not weaken with speed before it.
    const float v = std::max(-speed, 0.0f);
    const float governor = std::clamp((c.reverseSpeed - v) / (0.5f * kGovernorBand), 0.0f, 1.0f);
    drive = c.appliedThrottle_ * mass * c.acceleration * governor;
  }
  // These flags only decide whether drive is cut and grip reduced; the brake impulses use the
  // pedal values as they are.
  const bool braking = c.brakeInput > kPedalDeadZone;
  const bool handbraking = c.handbrakeInput > kPedalDeadZone;

  // Brakes act as a limit on the impulse that stops each wheel per step.
  const float brakeImpulse =
      c.brakeInput * mass * c.brakeDeceleration * dt / std::max(1.0f, static_cast<float>(wheels.size()));
  // The handbrake is shared among its own wheels only, and the floor of 1 avoids dividing by zero
  // when there are none. For scale, a 10000 kg vehicle slowing at 6 m/s² over 0.02 s needs 1200
  // N·s, or 200 from each of six wheels.
  const float handbrakeImpulse = c.handbrakeInput * mass * c.handbrakeDeceleration * dt / std::max(1.0f, handbraked);
  const float driveForce = drive / std::max(1.0f, driven);
  const float steerRadians = glm::radians(c.steerAngle_);
  const float grip = std::max(c.tyreGrip, 0.0f);
  for (size_t i = 0; i < wheels.size(); ++i) {
    const Wheel& w = wheels[i];
    btWheelInfo& info = vehicle->getWheelInfo(static_cast<int>(i));
    const bool held = w.handbrake && handbraking;
    // Bullet's vehicle ignores a wheel's brake while that wheel has an engine force, so drive has
    // to be zero for the brake to bite.
    info.m_engineForce = w.drive && !braking && !held ? driveForce : 0.0f;
    info.m_brake = brakeImpulse + (w.handbrake ? handbrakeImpulse : 0.0f);
    info.m_steering = w.steer ? steerRadians : 0.0f;
    // A pulled handbrake lets the rear slide.
    info.m_frictionSlip = held ? grip * (1.0f - 0.5f * c.handbrakeInput) : grip;
  }

  // Air drag along the velocity and rolling resistance along the heading, on the ground only.
  const float airSpeed = glm::length(velocity);
  // Velocity times its own length grows with the square of the speed and points against the
  // motion, sideways slides included.
  Vec3 resist = -velocity * airSpeed * std::max(c.dragCoefficient, 0.0f);
  // The count comes from the last PostStep, as this step's wheel rays have not been cast yet.
  if (c.groundedWheels_ > 0) {
    // At 0.25 m/s the fade is 0.5. Without it the full force would switch sign around zero speed
    // and rock a standing vehicle.
    const float fade = std::clamp(std::abs(speed) / kRollingFadeSpeed, 0.0f, 1.0f);
    resist -= forward * std::copysign(fade, speed) * std::max(c.rollingResistance, 0.0f) * mass * kGravity;
  }
  chassis.applyCentralForce(ToBt(resist));
}

// Runs after a physics step: counts the wheels in contact and poses each wheel's transform from
// its spring length, rolling angle and the steering angle that PreStep set.
void VehicleKitBackend::PostStep(float dt) {
  VehicleController& c = *controller;
  if (!inWorld) return;  // frozen (kinematic): the wheels stay as they were
  const btRigidBody& chassis = *body->body;
  const float speed = chassis.getLinearVelocity().dot(chassis.getWorldTransform().getBasis().getColumn(2));
  const Quat steer = glm::angleAxis(glm::radians(c.steerAngle_), kUp);
  int grounded = 0;
  // Wheels of one size roll alike; work out the turn once for them.
  float lastSpin = -1.0f;
  Quat spinTurn(1.0f, 0.0f, 0.0f, 0.0f);
  for (size_t i = 0; i < wheels.size(); ++i) {
    Wheel& w = wheels[i];
    const VehicleWheel& component = *w.component;
    const btWheelInfo& info = vehicle->getWheelInfo(static_cast<int>(i));
    grounded += info.m_raycastInfo.m_isInContact ? 1 : 0;
    // Distance covered over radius: 10 m/s for 0.02 s on a 0.5 m wheel turns it 0.4 rad. It
    // follows the vehicle's speed, so wheels off the ground turn too.
    w.spin += speed * dt / std::max(component.radius, 0.05f);
    // One correction is enough while a step turns the wheel less than a full circle. Wrapped
    // angles are not negative, so the starting lastSpin of -1 does not match the first wheel.
    if (w.spin > glm::two_pi<float>()) w.spin -= glm::two_pi<float>();
    if (w.spin < 0.0f) w.spin += glm::two_pi<float>();
    // A loaded spring of 0.19 m puts the wheel at its rest height; one hanging free at 0.3 m puts
    // it 0.11 m lower.
    const Vec3 position = component.restPosition_ + kUp * (w.hardpointHeight - info.m_raycastInfo.m_suspensionLength);
    if (w.spin != lastSpin) {
      spinTurn = glm::angleAxis(w.spin, kRight);
      lastSpin = w.spin;
    }
    // The roll is applied before the steering, so a steered wheel rolls about its turned axle and
    // not about the vehicle's side axis.
    const Quat roll = spinTurn * component.restRotation_;
    const Quat rotation = w.steer ? steer * roll : roll;
    // A direct child shares the vehicle's frame and can take the pose as it is. A deeper wheel has
    // other parents in between, so its pose is worked out in world space.
    if (w.directChild) {
      w.transform->SetLocalPosition(position);
      w.transform->SetLocalRotation(rotation);
    } else {
      const Transform& vt = c.GetTransform();
      w.transform->SetPosition(vt.GetPosition() + vt.GetRotation() * position);
      w.transform->SetRotation(vt.GetRotation() * rotation);
    }
  }
  c.groundedWheels_ = grounded;
}

// ---- Component --------------------------------------------------------------------------------

void VehicleController::LeaveWorld() {
  // Remove needs the backend pointer, so the pointers are cleared afterwards. A second call, as
  // when the destructor follows OnDisable, finds no world and does nothing.
  if (world_) world_->Remove(backend_);
  backend_ = nullptr;
  world_ = nullptr;
}

VehicleController::~VehicleController() {
  LeaveWorld();
}

void VehicleController::OnEnable() {
  auto backend = std::make_unique<VehicleKitBackend>();
  backend->controller = this;
  backend->owner = this;
  // The plain pointer is taken before the move below gives ownership to the world.
  backend_ = backend.get();
  world_ = &PhysicsWorld::Of(*this);
  world_->Add(std::move(backend));
}

void VehicleController::OnDisable() {
  LeaveWorld();
  // Enabling the vehicle again then starts without leftover drive or stale ground contact.
  appliedThrottle_ = 0.0f;
  groundedWheels_ = 0;
}

// Signed: negative when the vehicle moves backwards, and 0 without a Rigidbody.
float VehicleController::GetSpeed() const {
  const auto* rb = GetGameObject()->GetComponent<Rigidbody>();
  if (rb == nullptr) return 0.0f;
  return glm::dot(rb->GetVelocity(), GetTransform().GetForward());
}

// Finds by bisection the speed at which pull and resistance balance. Pull falls and resistance
// grows with speed, so there is at most one such point, and at topSpeed the governor has already
// cut the pull to zero.
float VehicleController::SteadyTopSpeed() const {
  const auto* rb = GetGameObject()->GetComponent<Rigidbody>();
  if (rb == nullptr) return 0.0f;
  const float mass = rb->GetMass();
  // The same forces PreStep applies at full throttle, straight ahead on the flat.
  const auto surplus = [&](float v) {
    const float governor = std::clamp((topSpeed - v) / kGovernorBand, 0.0f, 1.0f);
    const float pull = mass * acceleration * governor / (1.0f + v / kPowerKneeSpeed);
    // The last term is the body's own drag, which PreStep does not apply itself.
    const float resist = std::max(dragCoefficient, 0.0f) * v * v + std::max(rollingResistance, 0.0f) * mass * kGravity +
                         rb->GetDrag() * mass * v;
    return pull - resist;
  };
  float low = 0.0f, high = std::max(topSpeed, 0.0f);
  // Full throttle cannot overcome the resistance even at a standstill.
  if (surplus(low) <= 0.0f) return 0.0f;
  // `low` stays where the pull still wins and `high` where it does not. Forty halvings shrink a 30
  // m/s range below what a float can resolve.
  for (int i = 0; i < 40; ++i) {
    const float mid = 0.5f * (low + high);
    (surplus(mid) > 0.0f ? low : high) = mid;
  }
  return 0.5f * (low + high);
}

float VehicleController::TurningCircle() const {
  const Transform& vt = GetTransform();
  const Quat toVehicle = glm::inverse(vt.GetRotation());
  float steered = 0.0f, fixed = 0.0f, track = 0.0f;
  int steeredCount = 0, fixedCount = 0;
  // Inactive too: the garage reads the figures of the buses it does not show.
  for (const VehicleWheel* w : GetGameObject()->GetComponentsInChildren<VehicleWheel>(true)) {
    // Before Build has recorded a rest pose, the position comes from the current transforms in the
    // same way Build works it out.
    const Vec3 at = w->hasRest_ ? w->restPosition_ : toVehicle * (w->GetTransform().GetPosition() - vt.GetPosition());
    if (w->steer) {
      steered += at.z;
      // Twice the distance of the outermost steered wheel from the centre line, which takes the
      // wheels to be placed symmetrically.
      track = std::max(track, 2.0f * std::abs(at.x));
      ++steeredCount;
    } else {
      fixed += at.z;
      ++fixedCount;
    }
  }
  // The lower limit keeps the sine below away from zero. A 6 m wheelbase with 45 degrees of lock
  // and a 2 m track gives 2 * (8.49 + 1), about 19 m.
  const float lock = glm::radians(std::clamp(maxSteerAngle, 1.0f, 89.0f));
  // Without both steered and fixed wheels there is no wheelbase to measure, and 0 stands for no
  // figure.
  if (steeredCount == 0 || fixedCount == 0) return 0.0f;
  const float wheelbase = std::abs(steered / static_cast<float>(steeredCount) - fixed / static_cast<float>(fixedCount));
  // The outer front wheel runs on the wheelbase over the sine of its lock, plus half the track.
  return 2.0f * (wheelbase / std::sin(lock) + 0.5f * track);
}

bool VehicleController::IsNearGround() const {
  // A ray rather than the wheels' contacts: those are the last step's, stale after a teleport.
  const auto* rb = GetGameObject()->GetComponent<Rigidbody>();
  // A disabled vehicle has no world to cast in and reports false, so ResetVehicle does nothing for
  // it.
  if (rb == nullptr || world_ == nullptr) return false;
  const Vec3 centre = rb->GetWorldCenterOfMass();
  return world_->Raycast(centre, centre - kUp * kNearGround, rb).has_value();
}

void VehicleController::ResetVehicle() {
  // Each reset lifts the vehicle, so without this check repeated calls in the air would carry it
  // ever higher.
  if (!IsNearGround()) return;
  Transform& t = GetTransform();
  Vec3 heading = t.GetForward();
  heading.y = 0.0f;
  // The heading is kept while pitch and roll are dropped, so an overturned vehicle comes down on
  // its wheels. A near-vertical one gets yaw 0.
  const float yaw = glm::length(heading) > 1e-4f ? std::atan2(heading.x, heading.z) : 0.0f;
  PlaceAt(t.GetPosition() + kUp * kResetLift, glm::degrees(yaw));
}

// Puts the vehicle upright at a position and at rest. Without clearing the velocities it would
// carry its old motion to the new place, and the eased throttle and steering would carry on from
// their old values.
void VehicleController::PlaceAt(Vec3 position, float yawDegrees) {
  Transform& t = GetTransform();
  t.SetRotation(glm::angleAxis(glm::radians(yawDegrees), kUp));
  t.SetPosition(position);
  if (auto* rb = GetGameObject()->GetComponent<Rigidbody>()) {
    rb->SetVelocity(Vec3(0.0f));
    rb->SetAngularVelocity(Vec3(0.0f));
  }
  appliedThrottle_ = 0.0f;
  steerAngle_ = 0.0f;
}

void VehicleWheel::Reflect(ClassBuilder<VehicleWheel>& c) {
  c.COACHLINE_FIELD(VehicleWheel, radius)
      .COACHLINE_FIELD(VehicleWheel, suspensionDistance)
      .COACHLINE_FIELD(VehicleWheel, steer)
      .COACHLINE_FIELD(VehicleWheel, drive)
      .COACHLINE_FIELD(VehicleWheel, handbrake);
}

// Lists the inputs and tuning values; the eased throttle, steering angle and ground count are
// working state and stay out.
void VehicleController::Reflect(ClassBuilder<VehicleController>& c) {
  c.COACHLINE_FIELD(VehicleController, steerInput)
      .COACHLINE_FIELD(VehicleController, throttleInput)
      .COACHLINE_FIELD(VehicleController, brakeInput)
      .COACHLINE_FIELD(VehicleController, handbrakeInput)
      .COACHLINE_FIELD(VehicleController, acceleration)
      .COACHLINE_FIELD(VehicleController, topSpeed)
      .COACHLINE_FIELD(VehicleController, reverseSpeed)
      .COACHLINE_FIELD(VehicleController, brakeDeceleration)
      .COACHLINE_FIELD(VehicleController, handbrakeDeceleration)
      .COACHLINE_FIELD(VehicleController, maxSteerAngle)
      .COACHLINE_FIELD(VehicleController, highSpeedSteerAngle)
      .COACHLINE_FIELD(VehicleController, steerSpeed)
      .COACHLINE_FIELD(VehicleController, throttleRampTime)
      .COACHLINE_FIELD(VehicleController, suspensionFrequency)
      .COACHLINE_FIELD(VehicleController, suspensionDamping)
      .COACHLINE_FIELD(VehicleController, suspensionTravel)
      .COACHLINE_FIELD(VehicleController, tyreGrip)
      .COACHLINE_FIELD(VehicleController, rollInfluence)
      .COACHLINE_FIELD(VehicleController, dragCoefficient)
      .COACHLINE_FIELD(VehicleController, rollingResistance)
      .COACHLINE_OP(VehicleController, ResetVehicle);
}

COACHLINE_COMPONENT(VehicleWheel);
COACHLINE_COMPONENT(VehicleController);

}  // namespace engine
