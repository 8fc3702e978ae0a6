#pragma once

#include "state/Game.h"
#include "state/PlayRun.h"

namespace engine {
class PathFollower;
}  // namespace engine

namespace game {

/// A traffic car's reaction to the bus. The car's object carries this component, its path
/// mover and its zone (a trigger volume in front of the car): when the bus's collider tagged
/// "sitcar" comes into the zone the car stops, its wheels stand still and the stop-car button is
/// offered; when the bus has left it drives on from where it stopped. The stop-car button puts
/// the driver on foot and shows this car's walking guide towards the fine point.
///
/// Expected structure: a child "parking pathParent" whose first child is the walking guide
/// (inactive until the button is tapped), and a `wheelrotation` on the `car` object.
class TrafficStop : public engine::Component {
 public:
  /// The HUD stop-car button (bound to StopCarClicked); null in a level without a fine scene.
  engine::Ref<engine::GameObject> stopcarButton;
  /// The button's graphic; disabled while a stop is being carried out. May be null.
  engine::Ref<engine::Image> stopcarbuttonimage;
  /// This car's walking guide (the first child of its "parking pathParent").
  engine::Ref<engine::GameObject> parkingpath;
  /// The car whose zone the bus entered last; shared by every traffic car, null until then
  /// and again once that car is gone.
  static inline RunValue<engine::Ref<engine::GameObject>> TrafficCar{&RunValues::trafficCar};
  /// The car whose wheel animation this component switches; null: none to switch.
  engine::Ref<engine::GameObject> car;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDestroy() override;

  /// Shows the walking guide of the car the bus reached last and puts the driver on foot.
  void StopCarClicked();
  /// Stops the wheels of `car` spinning.
  void WheelRotationFalse();
  /// Sets the wheels of `car` spinning again.
  void WheelRotationTrue();

  static void Reflect(engine::ClassBuilder<TrafficStop>& c);

 private:
  static engine::PathFollower* MoverOf(engine::GameObject* object);
  void SetWheelsSpinning(bool spinning);
};

}  // namespace game
