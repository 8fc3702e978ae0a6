#pragma once

#include "city/ParkingStop.h"

namespace game {

/// An ordinary bus stop: a bay (a trigger volume with a marker and a guide arrow) in which the
/// player holds the bus while the HUD gauge fills. Then the bus is locked in the bay, the stop
/// camera takes over and the door button appears; its tap sends the waiting passenger along
/// its path. When the first passenger has arrived the bus is let go, the driving camera comes
/// back, the route's next target appears and the bay removes itself.
///
/// Every ordinary stop of a scene shares one passenger counter, so only one may be active at a
/// time: each one's `FinalPosition` is the next target, inactive until then.
class ParkingPositionScript : public ParkingStop {
 public:
  /// The button that opens the doors (bound to DoorOpenButtonClicked).
  engine::Ref<engine::GameObject> OpenGateButton;
  /// Passengers that have reached an ordinary stop's arrival point; reset when a stop starts.
  static inline RunValue<int> PassengerCount{&RunValues::stopPassengers};
  /// The route's next target, inactive until this stop has finished.
  engine::Ref<engine::GameObject> FinalPosition;

  void ActivateParking() override;
  void DoorOpenButtonClicked() override;
  /// Ends the stop: the bus is let go and the next target appears.
  void DriveBusAgain() override;

  static void Reflect(engine::ClassBuilder<ParkingPositionScript>& c);

 protected:
  RunValue<int>& Passengers() override { return PassengerCount; }
  const char* Who() const override { return "ParkingPositionScript"; }
};

}  // namespace game
