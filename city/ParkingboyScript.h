#pragma once

#include "state/Game.h"

namespace game {

/// The hotel's parking attendant. His zone (a box collider on this object, off until the hotel
/// bay's objective is confirmed) opens his dialog when the walking driver (a collider tagged
/// "parkingboy") reaches it. The dialog's OK plays the key change with its own camera: the key
/// is in the driver's hand, 1.2 s later in the attendant's, and 3 s after the OK the player
/// walks the attendant, who then boards and parks the bus.
class ParkingboyScript : public engine::Component {
 public:
  /// The attendant waiting at the hotel.
  engine::Ref<engine::GameObject> fakeparkingboy;
  /// The attendant the player walks, inactive until the hand-over.
  engine::Ref<engine::GameObject> parkingboyoriginal;
  /// The walking driver.
  engine::Ref<engine::GameObject> myplayer;
  /// Its OK calls `parkingboyokbuttonclicked`.
  engine::Ref<engine::GameObject> parkingboydialouge;
  /// What the camera follows after the hand-over.
  engine::Ref<engine::GameObject> parkingboycamerapivot;
  engine::Ref<engine::GameObject> parkingboypath;
  engine::Ref<engine::GameObject> finalparkingpath;
  /// The valet's final bay, closed until the key is handed over (so the level cannot be won
  /// before); may be null.
  engine::Ref<engine::GameObject> finalparkingbay;
  /// The attendant's camera point, given to the driver component for the walk.
  engine::Ref<engine::GameObject> parkingboyoriginalcom;
  engine::Ref<engine::GameObject> arrow;
  /// The figures and the camera of the key-change shot.
  engine::Ref<engine::GameObject> parkingcharacters;
  engine::Ref<engine::GameObject> parkingcamera;
  /// The main camera rig, hidden during the shot.
  engine::Ref<engine::GameObject> maincamerahandle;
  engine::Ref<engine::GameObject> businessmankey;
  engine::Ref<engine::GameObject> valletboykey;

  /// Seconds from the OK to the key in the attendant's hand, and to the hand-over.
  static constexpr float kKeyChangeTime = 1.2f;
  static constexpr float kHandOverDelay = 3.0f;

  void OnTriggerEnter(engine::Collider& other) override;
  void parkingboyokbuttonclicked();
  /// The key passing from hand to hand (a timed routine).
  engine::Routine keychange();
  /// Control passes to the attendant.
  void parkingboyscripthandler();

  static void Reflect(engine::ClassBuilder<ParkingboyScript>& c);
};

}  // namespace game
