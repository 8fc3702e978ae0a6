#pragma once

#include <cstdint>

#include "state/Game.h"

namespace game {

/// Makes an afterburner flame (a glowing mesh at the back of the bus) flicker: every frame its
/// length and width wander a little around the scale it was placed with.
class AfterburnerFlicker : public engine::Component {
 public:
  /// How far the length may stretch or shrink, as a share of the placed scale.
  float lengthJitter = 0.35f;
  float widthJitter = 0.15f;

  void Awake() override;
  void Update() override;

  static void Reflect(engine::ClassBuilder<AfterburnerFlicker>& c);

 private:
  float Jitter(float share);

  engine::Vec3 baseScale_{1.0f};
  uint32_t noise_ = 12345u;
};

}  // namespace game
