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
class PlayerSitInCar : public Component {
 public:
  Ref<GameObject> carCom1;
  Ref<GameObject> carCom2;
  Ref<GameObject> carCom3;
  Ref<GameObject> carCom4;
  /// The walking character (in the hotel level, the attendant).
  Ref<GameObject> player;
  /// HUD button bound to `EnterButtonClicked`.
  Ref<GameObject> enterCarButton;
  Ref<GameObject> joystick;
  /// The HUD exit-car button.
  Ref<GameObject> exitButton;
  std::vector<Ref<GameObject>> extraCarCom;

  /// The camera point of bus `bus` (1-based); null when it has none.
  GameObject* CarComFor(int bus) const;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  /// The enter button: back into the bus.
  void EnterButtonClicked();

  static void Reflect(ClassBuilder<PlayerSitInCar>& c);
};

}  // namespace game
