#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// The passenger doors of the driven bus ("Door1", "Door2" ... under its "body"): at a stop
/// they push out from the side and slide back along it, and close again as the bus leaves.
/// The vehicle manager puts one on the bus it selects.
class BusDoors : public engine::Component {
 public:
  /// Seconds of scaled time a door takes to open or close.
  static constexpr float kSwingTime = 0.7f;
  /// How far an open door stands out from the side and how far it slides back, in metres.
  static constexpr float kStandOut = 0.1f;
  static constexpr float kSlide = 1.05f;

  void Start() override;
  void Update() override;

  void Open();
  void Close();
  /// 0 closed .. 1 open.
  float GetOpening() const { return opening_; }

  static void Reflect(engine::ClassBuilder<BusDoors>& c);

 private:
  struct Door {
    engine::Ref<engine::Transform> transform;
    engine::Vec3 closed{0.0f};
    float side = 1.0f;  // +1 on the right of the bus, -1 on the left
  };
  void FindDoors();
  void Place();

  std::vector<Door> doors_;
  bool found_ = false;
  float opening_ = 0.0f;
  float target_ = 0.0f;
};

}  // namespace game
