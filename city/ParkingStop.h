#pragma once

#include <vector>

#include "state/Game.h"
#include "state/PlayRun.h"

namespace game {

/// What the two kinds of bus stop share: the bay's trigger volume, the gauge that fills while
/// the bus stands in it, locking the bus in and handing over to the stop camera, and finishing
/// once the first passenger has arrived. Each kind says what its stop does next.
class ParkingStop : public engine::Component {
 public:
  /// The bus is inside the bay's trigger volume.
  bool isInParkingPosition = false;
  /// The gauge has completed and the stop has begun; the gauge no longer fills.
  bool isReadyTostartParking = false;
  /// The HUD parking gauge; its fill amount is the gauge value.
  engine::Ref<engine::Image> parkingImage;
  engine::Ref<engine::GameObject> MainCamera;
  engine::Ref<engine::GameObject> ParkingCamera;
  /// The bus objects locked into the bay; entries 0 to 3 are taken from "Cars" at the start.
  std::vector<engine::Ref<engine::GameObject>> Buses;
  /// The stop has finished.
  bool isPassengerIsInTheBus = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// Begins the stop: the bus is locked into the bay and the stop camera takes over.
  virtual void ActivateParking();
  /// Opens the doors: the passenger sets off.
  virtual void DoorOpenButtonClicked() = 0;
  /// Ends the stop.
  virtual void DriveBusAgain() = 0;

  static void Reflect(engine::ClassBuilder<ParkingStop>& c);

 protected:
  /// The class-wide count of passengers that reached this kind of stop's arrival point.
  virtual RunValue<int>& Passengers() = 0;
  /// The class name, for log lines.
  virtual const char* Who() const = 0;
};

}  // namespace game
