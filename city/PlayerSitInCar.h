#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// The boarding zone: a trigger volume that rides with the walker. While the bus (a collider
/// tagged "sitcar") is within it the enter button is shown; tapping it puts the player back
/// into the selected bus: the camera follows the bus's follow point with velocity-follow on,
/// the driving controls of the saved scheme come back and the buses move again.
///
/// Buses 1 to 4 have their camera points in `carCom1` ... `carCom4`, buses 5 to 16 in
/// `extraCarCom`, in bus order.
class PlayerSitInCar : public engine::Component {
 public:
  engine::Ref<engine::GameObject> carCom1;
  engine::Ref<engine::GameObject> carCom2;
  engine::Ref<engine::GameObject> carCom3;
  engine::Ref<engine::GameObject> carCom4;
  /// The walking character (in the hotel level, the attendant).
  engine::Ref<engine::GameObject> player;
  /// HUD button bound to `EnterButtonClicked`.
  engine::Ref<engine::GameObject> enterCarButton;
  engine::Ref<engine::GameObject> joystick;
  /// The HUD exit-car button.
  engine::Ref<engine::GameObject> exitButton;
  std::vector<engine::Ref<engine::GameObject>> extraCarCom;

  /// The camera point of bus `bus` (1-based); null when it has none.
  engine::GameObject* CarComFor(int bus) const;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  /// The enter button: back into the bus.
  void EnterButtonClicked();

  static void Reflect(engine::ClassBuilder<PlayerSitInCar>& c);
};

}  // namespace game
