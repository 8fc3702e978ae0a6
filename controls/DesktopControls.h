#pragma once

#include "state/Game.h"

namespace game {

class SteeringWheel;

/// Lets desktop players drive with the keyboard or a gamepad: the bound keys act on the same
/// on-screen controls a finger would (the pedals, the left and right buttons or the wheel, the
/// nitro and pause buttons), so everything the HUD does for a touch happens for a key too.
class DesktopControls : public engine::Component {
 public:
  engine::Ref<engine::GameObject> accelerator;
  engine::Ref<engine::GameObject> brake;
  engine::Ref<engine::GameObject> leftButton;
  engine::Ref<engine::GameObject> rightButton;
  engine::Ref<SteeringWheel> steeringWheel;
  engine::Ref<engine::GameObject> nitroButton;
  engine::Ref<engine::GameObject> pauseButton;
  /// How fast keys turn the on-screen wheel, in degrees per second.
  float wheelTurnSpeed = 400.0f;

  void Update() override;
  void OnDisable() override;

  /// Lifts every control a key holds down (the run ended); a key still held presses nothing
  /// until it is released and pressed again.
  void ReleaseAll();

  static void Reflect(engine::ClassBuilder<DesktopControls>& c);

 private:
  /// A held control: it got a "down" from us and needs its "up" when the key goes.
  struct Hold {
    engine::Ref<engine::GameObject> control;
    bool held = false;
  };

  void Follow(Hold& hold, engine::GameObject* control, bool keyHeld);
  /// Releases a held control at once, shown or not.
  void LetGo(Hold& hold);
  void TurnWheel(float steering);

  void PauseOrResume();

  Hold accelerate_, brake_, left_, right_, nitro_;
  bool turningWheel_ = false;
  /// Set by ReleaseAll: the keys must all be let go before they drive again.
  bool waitForRelease_ = false;
};

}  // namespace game
