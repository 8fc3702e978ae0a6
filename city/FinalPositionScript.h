#pragma once

#include "city/ParkingStop.h"

namespace game {

/// The last bus stop of a level. Like an ordinary stop the bus must stay in the bay while the
/// gauge fills; then it is locked in, the stop camera takes over and, 1.5 s later, the doors
/// open by themselves and the passengers walk out. The first one to reach the arrival point
/// wins the level through the level controller.
class FinalPositionScript : public ParkingStop {
 public:
  /// Seconds of scaled time from the start of the stop to the doors opening.
  static constexpr float kDoorDelay = 1.5f;

  /// Passengers that have reached the final stop's arrival point; its own counter, apart from
  /// the ordinary stops' one.
  static inline RunValue<int> PassengerCount{&RunValues::finalPassengers};
  /// The final stop's passengers, inactive until the doors open.
  engine::Ref<engine::GameObject> Characters;

  void ActivateParking() override;
  /// Opens the doors: the passengers appear and the first one sets off.
  void DoorOpenButtonClicked() override;
  /// Ends the stop: the level is won (once: `isPassengerIsInTheBus` is set).
  void DriveBusAgain() override;

  static void Reflect(engine::ClassBuilder<FinalPositionScript>& c);

 protected:
  RunValue<int>& Passengers() override { return PassengerCount; }
  const char* Who() const override { return "FinalPositionScript"; }
};

}  // namespace game
