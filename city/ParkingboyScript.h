#pragma once

#include "state/Game.h"

namespace game {

/// The hotel's parking attendant. His zone (a box collider on this object, off until the hotel
/// bay's objective is confirmed) opens his dialog when the walking driver (a collider tagged
/// "parkingboy") reaches it. The dialog's OK plays the key change with its own camera: the key
/// is in the driver's hand, 1.2 s later in the attendant's, and 3 s after the OK the player
/// walks the attendant, who then boards and parks the bus.
class ParkingboyScript : public Component {
 public:
  /// The attendant waiting at the hotel.
  Ref<GameObject> fakeparkingboy;
  /// The attendant the player walks, inactive until the hand-over.
  Ref<GameObject> parkingboyoriginal;
  /// The walking driver.
  Ref<GameObject> myplayer;
  /// Its OK calls `parkingboyokbuttonclicked`.
  Ref<GameObject> parkingboydialouge;
  /// What the camera follows after the hand-over.
  Ref<GameObject> parkingboycamerapivot;
  Ref<GameObject> parkingboypath;
  Ref<GameObject> finalparkingpath;
  /// The valet's final bay, closed until the key is handed over (so the level cannot be won
  /// before); may be null.
  Ref<GameObject> finalparkingbay;
  /// The attendant's camera point, given to the driver component for the walk.
  Ref<GameObject> parkingboyoriginalcom;
  Ref<GameObject> arrow;
  /// The figures and the camera of the key-change shot.
  Ref<GameObject> parkingcharacters;
  Ref<GameObject> parkingcamera;
  /// The main camera rig, hidden during the shot.
  Ref<GameObject> maincamerahandle;
  Ref<GameObject> businessmankey;
  Ref<GameObject> valletboykey;

  /// Seconds from the OK to the key in the attendant's hand, and to the hand-over.
  static constexpr float kKeyChangeTime = 1.2f;
  static constexpr float kHandOverDelay = 3.0f;

  void OnTriggerEnter(Collider& other) override;
  void parkingboyokbuttonclicked();
  /// The key passing from hand to hand (a timed routine).
  Routine keychange();
  /// Control passes to the attendant.
  void parkingboyscripthandler();

  static void Reflect(ClassBuilder<ParkingboyScript>& c);
};

}  // namespace game
