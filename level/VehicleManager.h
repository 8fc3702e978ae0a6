#pragma once

#include <vector>

#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Game.h"

namespace game {

class VehicleStandardInput;

/// The vehicle kit's vehicle manager as this game uses it: when a play scene starts it collects
/// the buses under "Cars", brings the one chosen in the garage to life and makes it the driven
/// vehicle, followed by the shared input and the vehicle camera. The others stay inactive.
class VehicleManager : public engine::Component {
 public:
  /// The buses in bus-number order, filled from "Cars" at start.
  std::vector<engine::Ref<engine::VehicleController>> vehicles;
  /// Index of the bus driven: "SelectedBus" - 1.
  int defaultVehicle = 0;
  /// Turned to the selected bus.
  engine::Ref<engine::VehicleCameraController> cameraController;
  /// The shared input routed to the selected bus; the scene's one when unset.
  engine::Ref<VehicleStandardInput> standardInput;

  void Start() override;

  /// Fills `vehicles` from the children of the object tagged "Cars".
  void AssignCars();
  /// Makes vehicle `index` the driven one; an index without a vehicle changes nothing.
  void SelectVehicle(int index);
  /// The vehicle currently driven; null before a selection.
  engine::VehicleController* GetCurrentVehicle() const;

  static void Reflect(engine::ClassBuilder<VehicleManager>& c);

 private:
  /// The player's driving view (chase, close, cockpit, above) on the vehicle camera.
  void UseCameraViews(engine::VehicleController& vehicle);
  /// Stops feeding the vehicle and holds it with full brake.
  void DisableVehicle(engine::VehicleController* vehicle);

  int current_ = -1;
};

}  // namespace game
