#pragma once

#include <vector>

#include "state/Game.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

/// The hotel's bay. While the bus (a collider tagged "sitcar") stands in it the gauge fills by
/// the frame time; on the frame it is full the bay completes once: the driving controls go,
/// the selected bus is frozen, the exit-car button and the objective dialog appear and the
/// guide now leads to the attendant. Any collider leaving empties the gauge and restores the
/// guide to the bay. The objective's OK shows the attendant's arrow and opens his zone.
///
/// Buses 1 to 4 have their bodies in `car1` ... `car4`, buses 5 to 16 in `extraCars`.
class HotelParkingScript : public engine::Component {
 public:
  /// The HUD gauge, shown and hidden by enabling its image.
  engine::Ref<engine::Image> parkingimage;
  /// The bus is in the bay and the gauge is filling.
  bool isparkingtrue = false;
  engine::Ref<engine::Rigidbody> car1;
  engine::Ref<engine::Rigidbody> car2;
  engine::Ref<engine::Rigidbody> car3;
  engine::Ref<engine::Rigidbody> car4;
  /// The bay's marker, hidden once the bay completes.
  engine::Ref<engine::GameObject> parkingimageobject;
  engine::Ref<engine::GameObject> exitcarbutton;
  engine::Ref<engine::GameObject> hotelparkingpath;
  /// Its OK calls `OKhotelparkingobjectivedialougeclicked`.
  engine::Ref<engine::GameObject> hotelparkingobjectivedialouge;
  engine::Ref<engine::GameObject> parkingboypath;
  std::vector<engine::Ref<engine::Rigidbody>> extraCars;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;
  /// The completion check: runs when the gauge is exactly full.
  void PlayerParkingPostionTransform();
  void OKhotelparkingobjectivedialougeclicked();

  static void Reflect(engine::ClassBuilder<HotelParkingScript>& c);

 private:
  float Gauge() const;
};

}  // namespace game
