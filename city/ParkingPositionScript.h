#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// An ordinary bus stop: a bay (a trigger volume with a marker and a guide arrow) in which the
/// player holds the bus while the HUD gauge fills. Then the bus is locked in the bay, the stop
/// camera takes over and the door button appears; its tap sends the waiting passenger along
/// its path. When the first passenger has arrived the bus is let go, the driving camera comes
/// back, the route's next target appears and the bay removes itself.
///
/// Every ordinary stop of a scene shares one passenger counter, so only one may be active at a
/// time: each one's `FinalPosition` is the next target, inactive until then.
class ParkingPositionScript : public Component {
 public:
  /// The bus is inside the bay's trigger volume.
  bool isInParkingPosition = false;
  /// The gauge has completed and the stop has begun; the gauge no longer fills.
  bool isReadyTostartParking = false;
  /// The HUD parking gauge; its fill amount is the gauge value.
  Image* parkingImage = nullptr;
  GameObject* MainCamera = nullptr;
  GameObject* ParkingCamera = nullptr;
  /// The bus objects locked into the bay; entries 0 to 3 are taken from "Cars" at the start.
  std::vector<GameObject*> Buses;
  /// The button that opens the doors (bound to DoorOpenButtonClicked).
  GameObject* OpenGateButton = nullptr;
  /// Passengers that have reached an ordinary stop's arrival point; reset when a stop starts.
  static inline int PassengerCount = 0;
  /// The stop has finished.
  bool isPassengerIsInTheBus = false;
  /// The route's next target, inactive until this stop has finished.
  GameObject* FinalPosition = nullptr;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  /// Begins the stop: the bus is locked into the bay and the stop camera takes over.
  void ActivateParking();
  /// Opens the doors: the passenger sets off.
  void DoorOpenButtonClicked();
  /// Ends the stop: the bus is let go and the next target appears.
  void DriveBusAgain();

  static void Reflect(ClassBuilder<ParkingPositionScript>& c);
};

}  // namespace game
