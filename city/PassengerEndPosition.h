#pragma once

#include "state/Game.h"

namespace game {

/// The arrival point at the end of a passenger's path at an ordinary stop: a passenger walking
/// in is counted for the ordinary stops and vanishes; anything else passes through.
class PassengerEndPosition : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
