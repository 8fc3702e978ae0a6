#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// Keeps a traffic car from driving into the car ahead: while the body of another car tagged
/// "trafficstop" is inside this car's zone (its trigger volume in front), the car's path mover
/// is held (switched off) and its wheels stand; when the way is clear it drives on. It holds
/// through the mover's enabled switch, apart from the pause that the bus and the halting zones
/// use, so neither can let the car go while the other still holds it.
class TrafficSpacing : public Component {
 public:
  /// True while a car ahead holds this one.
  bool IsHolding() const { return !ahead_.empty(); }

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<TrafficSpacing>& c);

 private:
  bool IsOtherCarBody(const Collider& other) const;
  void Hold(bool hold);

  std::vector<const Collider*> ahead_;
};

}  // namespace game
