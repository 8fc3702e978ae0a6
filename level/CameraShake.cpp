/*
 * Kick starts a fading wobble on the main camera, LateUpdate adds it to the camera's position, and
 * PutBack takes it off again. The offset in applied_ links the two: it must be removed before
 * another is added, or the camera would drift. A zero offset means the camera stands where its
 * view put it.
 */
#include "level/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "state/GameSettings.h"

using namespace engine;

namespace game {

void CameraShake::Kick(float amplitude) {
  if (GameSettings::IsOn(Setting::NoCameraShake) || amplitude <= 0.0f) return;
  Camera* camera = Camera::GetMain();
  if (camera == nullptr) return;
  GameObject* holder = camera->GetGameObject();
  auto* shake = holder->GetComponent<CameraShake>();
  if (shake == nullptr) shake = holder->AddComponent<CameraShake>();
  const float wanted = std::min(amplitude, kMaxAmplitude);
  // What is left of the running shake, fading linearly: 0.4 at age 0.1 s leaves 0.3, so a kick of
  // 0.2 is dropped and one of 0.35 restarts the clock.
  const float left = shake->age_ < kDuration ? shake->amplitude_ * (1.0f - shake->age_ / kDuration) : 0.0f;
  if (wanted < left) return;
  shake->amplitude_ = wanted;
  shake->age_ = 0.0f;
}

void CameraShake::PutBack() {
  if (applied_ == Vec3(0.0f)) return;
  Transform& t = GetTransform();
  // The offset is in camera axes, so it cancels exactly only under the rotation it was added with.
  t.SetPosition(t.GetPosition() - t.GetRotation() * applied_);
  applied_ = Vec3(0.0f);
}

void CameraShake::Update() {
  PutBack();
}

void CameraShake::LateUpdate() {
  // Runs after the views have placed the camera: this component is added after them.
  PutBack();
  if (age_ >= kDuration) return;
  age_ += Time::DeltaTime();
  const float left = std::max(0.0f, 1.0f - age_ / kDuration);
  // Squaring softens the end: at 0.2 s a quarter of the amplitude remains.
  const float strength = amplitude_ * left * left;
  constexpr float kTwoPi = 6.2831853f;
  applied_ = Vec3(strength * std::sin(kTwoPi * kSideHz * age_),
                  strength * 0.7f * std::sin(kTwoPi * kUpHz * age_ + 1.3f), 0.0f);
  Transform& t = GetTransform();
  t.SetPosition(t.GetPosition() + t.GetRotation() * applied_);
}

void CameraShake::OnDisable() {
  PutBack();
}

void CameraShake::Reflect(ClassBuilder<CameraShake>&) {}

COACHLINE_COMPONENT(CameraShake);

}  // namespace game
