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
  GameObject* carCom1 = nullptr;
  GameObject* carCom2 = nullptr;
  GameObject* carCom3 = nullptr;
  GameObject* carCom4 = nullptr;
  /// The walking character (in the hotel level, the attendant).
  GameObject* player = nullptr;
  /// HUD button bound to `EnterButtonClicked`.
  GameObject* enterCarButton = nullptr;
  GameObject* joystick = nullptr;
  /// The HUD exit-car button.
  GameObject* exitButton = nullptr;
  std::vector<GameObject*> extraCarCom;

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
