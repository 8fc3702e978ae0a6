#include "platform/packages/character/CharacterLimbs.h"

#include <cmath>

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
constexpr float kTau = 6.28318530718f;
}  // namespace

void CharacterLimbs::Start() {
  if (body != nullptr) bodyRest_ = body->GetLocalPosition();
  lastPosition_ = GetTransform().GetPosition();
}

void CharacterLimbs::ReadMotion(float dt) {
  Transform& transform = GetTransform();
  const Vec3 position = transform.GetPosition();
  const Vec3 moved = position - lastPosition_;
  lastPosition_ = position;
  // A frame without time (paused) keeps the pose it had.
  if (!(dt > 0.0f)) return;
  const Vec2 ground{moved.x, moved.z};
  const float distance = glm::length(ground);
  if (distance <= standSpeed * dt) {
    state = "idle";
    return;
  }
  state = "walk";
  if (!faceMotion) return;
  // A rotation about +y turns +z towards +x: the heading's angle from +z towards +x. The turn
  // is eased over a few frames so a corner of the path is a turn, not a snap.
  const float yaw = glm::degrees(std::atan2(ground.x, ground.y));
  const Quat goal = QuatFromEuler(Vec3{0.0f, yaw, 0.0f});
  const float blend = 1.0f - std::exp(-12.0f * dt);
  transform.SetRotation(glm::slerp(transform.GetRotation(), goal, blend));
}

void CharacterLimbs::ReadState() {
  if (animator == nullptr) return;
  if (animator->GetBool("dance")) {
    state = "dance";
  } else if (animator->GetBool("run")) {
    state = "run";
  } else if (animator->GetBool("walk")) {
    state = "walk";
  } else {
    state = "idle";
  }
}

void CharacterLimbs::Pose(Transform* limb, float pitch, float roll) {
  if (limb != nullptr) limb->SetLocalEulerAngles(Vec3{pitch, 0.0f, roll});
}

void CharacterLimbs::Update() {
  float dt = Time::DeltaTime();
  if (followMotion) {
    ReadMotion(dt);
  } else {
    ReadState();
    if (animator != nullptr) dt *= animator->speed;
  }
  float bob = 0.0f;
  if (state == "walk" || state == "run") {
    const bool run = state == "run";
    // One full cycle is two steps.
    phase_ = std::fmod(phase_ + dt * kTau * 0.5f * (run ? runRate : walkRate), kTau);
    const float swing = (run ? runSwing : walkSwing) * std::sin(phase_);
    legAngle_ = swing;
    Pose(legL, -swing, 0.0f);
    Pose(legR, swing, 0.0f);
    // Arms swing against the legs; bent forward a little more when running.
    Pose(armL, swing * 0.8f - (run ? 20.0f : 0.0f), -4.0f);
    Pose(armR, -swing * 0.8f - (run ? 20.0f : 0.0f), 4.0f);
    bob = std::abs(std::sin(phase_)) * (run ? 0.07f : 0.04f);
  } else if (state == "dance") {
    phase_ = std::fmod(phase_ + dt * kTau * danceRate, kTau);
    const float beat = std::sin(phase_);
    // Arms up and waving side to side, knees bending in turn, the body bouncing on the beat.
    Pose(armL, -150.0f + 20.0f * beat, -25.0f + 20.0f * beat);
    Pose(armR, -150.0f - 20.0f * beat, 25.0f + 20.0f * beat);
    Pose(legL, -25.0f * std::max(beat, 0.0f), -6.0f);
    Pose(legR, -25.0f * std::max(-beat, 0.0f), 6.0f);
    legAngle_ = 25.0f * beat;
    bob = 0.08f * std::abs(beat);
  } else {
    // Standing: limbs at rest, the arms hanging a little away from the body. The next walk
    // starts from the first step.
    phase_ = 0.0f;
    legAngle_ = 0.0f;
    Pose(legL, 0.0f, 0.0f);
    Pose(legR, 0.0f, 0.0f);
    Pose(armL, 0.0f, -3.0f);
    Pose(armR, 0.0f, 3.0f);
  }
  if (body != nullptr) body->SetLocalPosition(bodyRest_ + Vec3{0.0f, bob, 0.0f});
}

void CharacterLimbs::Reflect(ClassBuilder<CharacterLimbs>& c) {
  c.COACHLINE_FIELD(CharacterLimbs, animator)
      .COACHLINE_FIELD(CharacterLimbs, legL)
      .COACHLINE_FIELD(CharacterLimbs, legR)
      .COACHLINE_FIELD(CharacterLimbs, armL)
      .COACHLINE_FIELD(CharacterLimbs, armR)
      .COACHLINE_FIELD(CharacterLimbs, body)
      .COACHLINE_FIELD(CharacterLimbs, state)
      .COACHLINE_FIELD(CharacterLimbs, walkRate)
      .COACHLINE_FIELD(CharacterLimbs, runRate)
      .COACHLINE_FIELD(CharacterLimbs, danceRate)
      .COACHLINE_FIELD(CharacterLimbs, walkSwing)
      .COACHLINE_FIELD(CharacterLimbs, runSwing)
      .COACHLINE_FIELD(CharacterLimbs, followMotion)
      .COACHLINE_FIELD(CharacterLimbs, standSpeed)
      .COACHLINE_FIELD(CharacterLimbs, faceMotion)
      .Field("legAngle", &CharacterLimbs::legAngle_);
}

COACHLINE_COMPONENT(CharacterLimbs);

}  // namespace engine
