#pragma once

#include <memory>

#include "state/Game.h"

namespace game {

/// A shine that sweeps across a button: `shine` slides along its local X to `offset` over
/// `speed` seconds after a random pause, jumps back to -`offset`, and sweeps again.
class Animate : public engine::Component {
 public:
  engine::Ref<engine::Transform> shine;
  float offset = 0.0f;    // local X units
  float speed = 1.0f;     // seconds per sweep
  float minDelay = 0.0f;  // seconds before a sweep, drawn between the two (both included)
  float maxDelay = 0.0f;

  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::ClassBuilder<Animate>& c);

 private:
  void Sweep();
  float DrawDelay() const;

  // The sweeps' callbacks hold a weak copy, so a sweep that ends after we are gone does nothing.
  std::shared_ptr<Animate*> self_;
};

}  // namespace game
