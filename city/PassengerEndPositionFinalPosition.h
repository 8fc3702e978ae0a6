#pragma once

#include "state/Game.h"

namespace game {

/// The arrival point of the final stop's passengers: a passenger walking in is counted for the
/// final stop and vanishes; anything else passes through.
class PassengerEndPositionFinalPosition : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
