#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// Keeps a traffic car from driving into what is in front of it: while something solid that
/// moves (the car ahead, a person walking) is inside this car's zone (its trigger volume in
/// front), the car's path mover is held (switched off) and its wheels stand; when the way is
/// clear it drives on. The bus (tagged "Player", its collider "sitcar") is left to TrafficStop. It holds through the
/// mover's enabled switch, apart from the pause that TrafficStop and the halting zones use, so none of them can let the
/// car go while another still holds it.
class TrafficSpacing : public engine::Component {
 public:
  /// True while a car ahead holds this one.
  bool IsHolding() const { return !ahead_.empty(); }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

  static void Reflect(engine::ClassBuilder<TrafficSpacing>& c);

 private:
  bool IsInTheWay(const engine::Collider& other) const;
  void Hold(bool hold);

  std::vector<const engine::Collider*> ahead_;
};

}  // namespace game
