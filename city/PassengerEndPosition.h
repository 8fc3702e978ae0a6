#pragma once

#include "state/Game.h"

namespace game {

/// The arrival point at the end of a passenger's path at an ordinary stop: a passenger walking
/// in is counted for the ordinary stops and vanishes; anything else passes through.
class PassengerEndPosition : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace game
