#pragma once

#include "state/Game.h"

namespace game {

/// A marker that hovers above the selected bus at its own height and turns with the bus.
class CarPointerScript : public engine::Component {
 public:
  /// The scene object "Cars"; found at start.
  engine::Ref<engine::GameObject> CarsParent;
  /// The selected bus; found at start.
  engine::Ref<engine::GameObject> SelectedCar;

  void Start() override;
  void Update() override;

  static void Reflect(engine::ClassBuilder<CarPointerScript>& c);
};

}  // namespace game
