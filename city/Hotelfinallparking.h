#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// The valet level's final bay. Once the bus (a collider tagged "sitcar") has stood in it for
/// 1 s of game time, the bus is frozen, the driving controls go, and the camera circles the
/// bus by turning its follow point 0.5 degrees every frame for as long as the bus stands there;
/// 6 s after the first time this happens the level completes, once. Any collider leaving the
/// bay empties its gauge.
///
/// Buses 1 to 4 are `car1` ... `car4` with their camera points `car1com` ... `car4com`;
/// buses 5 to 16 are in `extraCars` and `extraCarComs`.
class Hotelfinallparking : public engine::Component {
 public:
  engine::Ref<engine::Image> parkingimage;
  /// The bus is in the bay.
  bool Isfinalparking = false;
  engine::Ref<engine::GameObject> car1;
  engine::Ref<engine::GameObject> car2;
  engine::Ref<engine::GameObject> car3;
  engine::Ref<engine::GameObject> car4;
  engine::Ref<engine::GameObject> car1com;
  engine::Ref<engine::GameObject> car2com;
  engine::Ref<engine::GameObject> car3com;
  engine::Ref<engine::GameObject> car4com;
  std::vector<engine::Ref<engine::GameObject>> extraCars;
  std::vector<engine::Ref<engine::GameObject>> extraCarComs;

  /// Degrees the camera point turns each frame, and seconds to the end of the level.
  static constexpr float kCircleStep = 0.5f;
  static constexpr float kCompleteDelay = 6.0f;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;
  void ShowgameComplete();

  static void Reflect(engine::ClassBuilder<Hotelfinallparking>& c);

 private:
  void HoldAndCircle();

  bool completionScheduled_ = false;
  bool completed_ = false;
};

}  // namespace game
