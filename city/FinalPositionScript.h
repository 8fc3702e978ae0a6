#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// The last bus stop of a level. Like an ordinary stop the bus must stay in the bay while the
/// gauge fills; then it is locked in, the stop camera takes over and, 1.5 s later, the doors
/// open by themselves and the passengers walk out. The first one to reach the arrival point
/// wins the level through the level controller.
class FinalPositionScript : public Component {
 public:
  /// Seconds of scaled time from the start of the stop to the doors opening.
  static constexpr float kDoorDelay = 1.5f;

  bool isInParkingPosition = false;
  bool isReadyTostartParking = false;
  Image* parkingImage = nullptr;
  GameObject* MainCamera = nullptr;
  GameObject* ParkingCamera = nullptr;
  std::vector<GameObject*> Buses;
  /// Passengers that have reached the final stop's arrival point; its own counter, apart from
  /// the ordinary stops' one.
  static inline int PassengerCount = 0;
  /// The stop has finished; the level is not won a second time.
  bool isPassengerIsInTheBus = false;
  /// The final stop's passengers, inactive until the doors open.
  GameObject* Characters = nullptr;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void ActivateParking();
  /// Opens the doors: the passengers appear and the first one sets off.
  void DoorOpenButtonClicked();
  /// Ends the stop: the level is won.
  void DriveBusAgain();

  static void Reflect(ClassBuilder<FinalPositionScript>& c);
};

}  // namespace game
