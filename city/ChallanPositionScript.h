#pragma once

#include "state/Game.h"

namespace game {

/// The fine point: a trigger volume at the end of a stopped traffic car's walking guide. When
/// the walking driver (a collider tagged "challan") reaches it, the walker stops at once (both
/// joystick values 0), the joystick is hidden and the fine dialog opens; while the dialog is
/// open further arrivals change nothing.
class ChallanPositionScript : public engine::Component {
 public:
  /// Objective text of the fine scene; shown and hidden by the scene, not here.
  engine::Ref<engine::GameObject> challanobjectivetext;
  /// The fine dialog; its OK calls `ExitCarScript.OkButtonclicked`.
  engine::Ref<engine::GameObject> challandialouge;
  /// Waits hidden until the fine is confirmed, then appears with its animator on.
  engine::Ref<engine::GameObject> passengercharacter;
  /// The walking guide, hidden once the fine is confirmed.
  engine::Ref<engine::GameObject> parkingpath;

  void OnTriggerEnter(engine::Collider& other) override;
  /// Closes the fine dialog: hides it and the guide, shows the waiting character.
  void DialougeBoxFalse();

  static void Reflect(engine::ClassBuilder<ChallanPositionScript>& c);
};

}  // namespace game
