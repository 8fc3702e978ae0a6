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
class Hotelfinallparking : public Component {
 public:
  Ref<Image> parkingimage;
  /// The bus is in the bay.
  bool Isfinalparking = false;
  Ref<GameObject> car1;
  Ref<GameObject> car2;
  Ref<GameObject> car3;
  Ref<GameObject> car4;
  Ref<GameObject> car1com;
  Ref<GameObject> car2com;
  Ref<GameObject> car3com;
  Ref<GameObject> car4com;
  std::vector<Ref<GameObject>> extraCars;
  std::vector<Ref<GameObject>> extraCarComs;

  /// Degrees the camera point turns each frame, and seconds to the end of the level.
  static constexpr float kCircleStep = 0.5f;
  static constexpr float kCompleteDelay = 6.0f;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void Update() override;
  void ShowgameComplete();

  static void Reflect(ClassBuilder<Hotelfinallparking>& c);

 private:
  void HoldAndCircle();

  bool completionScheduled_ = false;
  bool completed_ = false;
};

}  // namespace game
