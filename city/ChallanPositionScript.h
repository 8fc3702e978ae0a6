#pragma once

#include "state/Game.h"

namespace game {

/// The fine point: a trigger volume at the end of a stopped traffic car's walking guide. When
/// the walking driver (a collider tagged "challan") reaches it, the walker stops at once (both
/// joystick values 0), the joystick is hidden and the fine dialog opens; while the dialog is
/// open further arrivals change nothing.
class ChallanPositionScript : public Component {
 public:
  /// Objective text of the fine scene; shown and hidden by the scene, not here.
  Ref<GameObject> challanobjectivetext;
  /// The fine dialog; its OK calls `ExitCarScript.OkButtonclicked`.
  Ref<GameObject> challandialouge;
  /// Waits hidden until the fine is confirmed, then appears with its animator on.
  Ref<GameObject> passengercharacter;
  /// The walking guide, hidden once the fine is confirmed.
  Ref<GameObject> parkingpath;

  void OnTriggerEnter(Collider& other) override;
  /// Closes the fine dialog: hides it and the guide, shows the waiting character.
  void DialougeBoxFalse();

  static void Reflect(ClassBuilder<ChallanPositionScript>& c);
};

}  // namespace game
