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
  velocity.x = direction.x * speed;
  velocity.z = direction.z * speed;
  if (jump_ && grounded_) velocity.y = jumpSpeed;
  jump_ = false;
  // The capsule stays upright whatever it bumps into: no spin, only the heading we give it.
  body_->SetVelocity(velocity);
  body_->SetAngularVelocity(Vec3(0.0f));
  Turn(direction, dt);
  Animate(share, crouch_);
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
    t.SetRotation(QuatFromEuler(Vec3{0.0f, yaw, 0.0f}));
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
  c.Field("walkSpeed", &WalkingCharacter::walkSpeed)
      .Field("runSpeed", &WalkingCharacter::runSpeed)
      .Field("runThreshold", &WalkingCharacter::runThreshold)
      .Field("crouchSpeedFactor", &WalkingCharacter::crouchSpeedFactor)
      .Field("turnSpeed", &WalkingCharacter::turnSpeed)
      .Field("jumpSpeed", &WalkingCharacter::jumpSpeed)
      .Field("animator", &WalkingCharacter::animator);
}

COACHLINE_COMPONENT(WalkingCharacter);

}  // namespace engine
