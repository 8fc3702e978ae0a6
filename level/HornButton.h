#pragma once

#include "state/Game.h"

namespace game {

/// The HUD's horn button: the horn of the bus being driven sounds while the button is held
/// (a short honk for a quick tap).
class HornButton : public engine::Component, public engine::PointerHandler {
 public:
  /// A short honk (a click of the button that was not held: the automation's tap, a key).
  void Sound();

  void OnPointerDown(const engine::PointerEvent& event) override;
  void OnPointerUp(const engine::PointerEvent& event) override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(engine::ClassBuilder<HornButton>& c);

 private:
  /// Set by a release: the click that follows it is the same press, already heard.
  bool releasedThisFrame_ = false;
  bool held_ = false;
};

}  // namespace game
