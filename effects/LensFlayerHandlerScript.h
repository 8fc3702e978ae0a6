#pragma once

#include "state/Game.h"

namespace game {

/// A police light bar: two short blue flashes, then two short red ones, for ever (one cycle a
/// second of scaled time). The two lights are never on together. A light with a `LensFlare`
/// has its glow switched; any other light object is shown and hidden.
class LensFlayerHandlerScript : public engine::Component {
 public:
  static constexpr float kFlash = 0.1f;  // seconds on, and off between the two flashes
  static constexpr float kGap = 0.2f;    // seconds dark before the other colour

  engine::Ref<engine::GameObject> car1BL;  // the blue light
  engine::Ref<engine::GameObject> car1RL;  // the red light

  void Start() override;

  static void Reflect(engine::ClassBuilder<LensFlayerHandlerScript>& c);

 private:
  engine::Routine Flash();
  static void Light(engine::GameObject* light, bool on);
};

}  // namespace game
