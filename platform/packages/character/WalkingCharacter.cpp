#include "platform/packages/character/WalkingCharacter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace {
// Vertical speed below which the character counts as standing on something, m/s.
constexpr float kGroundedSpeed = 0.35f;
// The physics layer's friction between two colliders.
constexpr float kGroundFriction = 0.6f;
// Speed, m/s, at which a blocked character keeps leaning on what blocks it.
constexpr float kWallTouch = 0.2f;
}  // namespace

void WalkingCharacter::Awake() {
  body_ = GetGameObject()->GetComponent<Rigidbody>();
}

void WalkingCharacter::Move(Vec3 movement, bool crouch, bool jump) {
  movement.y = 0.0f;
  const float length = glm::length(movement);
  if (length > 1.0f) movement /= length;
  wanted_ = movement;
  crouch_ = crouch;
  jump_ = jump_ || jump;
  Apply();
}

float WalkingCharacter::GetGroundSpeed() const {
  if (body_ == nullptr) return 0.0f;
  const Vec3 v = body_->GetVelocity();
  return glm::length(Vec2{v.x, v.z});
}

void WalkingCharacter::Apply() {
  if (body_ == nullptr || body_->IsKinematic() || !IsActiveAndEnabled()) return;
  const float dt = Time::FixedDeltaTime();
  const float share = glm::length(wanted_);
  float speed = share >= runThreshold ? runSpeed : walkSpeed * std::min(share / runThreshold, 1.0f);
  if (crouch_) speed *= crouchSpeedFactor;

  Vec3 velocity = body_->GetVelocity();
  grounded_ = std::abs(velocity.y) < kGroundedSpeed;
  const Vec3 direction = share > 1e-4f ? wanted_ / share : Vec3(0.0f);
  Vec2 intended = Vec2{direction.x, direction.z} * speed;
  intended = SlideAlongWalls(intended, Vec2{velocity.x, velocity.z});
  lastIntended_ = intended;
  // The ground's friction takes up to this much off a sliding body every step; given back so
  // that the character keeps the pace it is set.
  const float pace = glm::length(intended);
  const float friction = grounded_ && pace > 1e-3f ? kGroundFriction * 9.81f * dt : 0.0f;
  const Vec2 set = pace > 1e-3f ? intended * ((pace + friction) / pace) : Vec2(0.0f);
  velocity.x = set.x;
  velocity.z = set.y;
  // Only a jump goes up: whatever a wall's contact gave the capsule upwards is taken back, so
  // that pushing against a wall never walks up it.
  if (jump_ && grounded_) {
    velocity.y = jumpSpeed;
  } else if (velocity.y > 0.0f && !jumping_) {
    velocity.y = 0.0f;
  }
  if (velocity.y <= 0.0f) jumping_ = false;
  if (jump_ && grounded_) jumping_ = true;
  jump_ = false;
  // The capsule stays upright whatever it bumps into: no spin, only the heading we give it.
  body_->SetVelocity(velocity);
  body_->SetAngularVelocity(Vec3(0.0f));
  Turn(direction, dt);
  Animate(share, crouch_);
}

Vec2 WalkingCharacter::SlideAlongWalls(Vec2 intended, Vec2 actual) const {
  // What the last step's contacts took away from the velocity we set points out of what we ran
  // into. Pushing on into it would only press the capsule against it (and friction would walk it
  // up a wall): the part into the obstacle is dropped but for a light touch that keeps contact.
  const Vec2 removed = actual - lastIntended_;
  const float lost = glm::length(removed);
  if (lost < std::max(0.1f, 0.3f * glm::length(lastIntended_))) return intended;
  const Vec2 outward = removed / lost;
  const float into = glm::dot(intended, outward);
  if (into >= -kWallTouch) return intended;
  return intended - (into + kWallTouch) * outward;
}

void WalkingCharacter::Turn(Vec3 direction, float dt) {
  Transform& t = GetTransform();
  const Vec3 forward = t.GetForward();
  float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  if (glm::length(Vec2{direction.x, direction.z}) > 1e-4f) {
    const float wantedYaw = glm::degrees(std::atan2(direction.x, direction.z));
    float delta = std::fmod(wantedYaw - yaw + 540.0f, 360.0f) - 180.0f;
    const float step = turnSpeed * dt;
    yaw += std::clamp(delta, -step, step);
  }
  const Vec3 euler = t.GetEulerAngles();
  // Only rewrite the pose when it changed, so a character standing still is not teleported.
  if (std::abs(euler.x) > 1e-3f || std::abs(euler.z) > 1e-3f || std::abs(yaw - euler.y) > 1e-3f) {
    // Turn about the centre of mass, not the feet: standing a tilted capsule up about its feet
    // would lift it a little every step, enough to climb a wall it is pushed against.
    const Vec3 localCentre = body_->GetCenterOfMass();
    const Vec3 centre = t.GetPosition() + t.GetRotation() * localCentre;
    const Quat upright = QuatFromEuler(Vec3{0.0f, yaw, 0.0f});
    t.SetRotation(upright);
    t.SetPosition(centre - upright * localCentre);
  }
}

void WalkingCharacter::Animate(float share, bool crouch) {
  if (animator == nullptr) return;
  const bool moving = share > 1e-3f;
  animator->SetBool("walk", moving);
  animator->SetBool("run", moving && share >= runThreshold && !crouch);
  animator->SetBool("crouch", crouch);
  animator->SetBool("grounded", grounded_);
}

void WalkingCharacter::OnDisable() {
  wanted_ = Vec3(0.0f);
  jump_ = false;
  if (animator != nullptr) {
    animator->SetBool("walk", false);
    animator->SetBool("run", false);
  }
}

void WalkingCharacter::Reflect(ClassBuilder<WalkingCharacter>& c) {
  c.COACHLINE_FIELD(WalkingCharacter, walkSpeed)
      .COACHLINE_FIELD(WalkingCharacter, runSpeed)
      .COACHLINE_FIELD(WalkingCharacter, runThreshold)
      .COACHLINE_FIELD(WalkingCharacter, crouchSpeedFactor)
      .COACHLINE_FIELD(WalkingCharacter, turnSpeed)
      .COACHLINE_FIELD(WalkingCharacter, jumpSpeed)
      .COACHLINE_FIELD(WalkingCharacter, animator);
}

COACHLINE_COMPONENT(WalkingCharacter);

}  // namespace engine
