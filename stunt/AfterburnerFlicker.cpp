#include "stunt/AfterburnerFlicker.h"

using namespace engine;

namespace game {

float AfterburnerFlicker::Jitter(float share) {
  // A flicker of its own (a small linear congruential sequence), so that the flames leave the
  // game's random numbers alone.
  noise_ = noise_ * 1664525u + 1013904223u;
  const float unit = static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 24);  // 0..1
  return 1.0f + share * (2.0f * unit - 1.0f);
}

void AfterburnerFlicker::Awake() {
  baseScale_ = GetTransform().GetLocalScale();
}

void AfterburnerFlicker::Update() {
  // A paused game holds the flame still.
  if (Time::DeltaTime() <= 0.0f) return;
  const float width = Jitter(widthJitter);
  GetTransform().SetLocalScale({baseScale_.x * width, baseScale_.y * width, baseScale_.z * Jitter(lengthJitter)});
}

void AfterburnerFlicker::Reflect(ClassBuilder<AfterburnerFlicker>& c) {
  c.COACHLINE_FIELD(AfterburnerFlicker, lengthJitter).COACHLINE_FIELD(AfterburnerFlicker, widthJitter);
}

COACHLINE_COMPONENT(AfterburnerFlicker);

}  // namespace game
