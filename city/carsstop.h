#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// A traffic-halting zone (a trigger volume that travels with something that moves, such as the
/// bus). A car tagged "trafficstop" whose body comes into it is paused where it is and every
/// traffic car's wheels stop; when the car's body is out of the zone again (the zone moved
/// away) it drives on and the wheels spin again. A car's own zone reaching in halts nothing:
/// only its body counts.
class carsstop : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

  /// The cars held here now.
  int GetHeldCount() const { return static_cast<int>(held_.size()); }

  static void Reflect(engine::ClassBuilder<carsstop>& c);

 private:
  static bool IsCarBody(const engine::Collider& other);
  static void SetEveryCarsWheels(bool spinning);

  struct Held {
    engine::Ref<engine::GameObject> car;
    int overlaps;
  };
  std::vector<Held> held_;
};

}  // namespace game
