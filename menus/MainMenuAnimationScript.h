#pragma once

#include "state/Game.h"

namespace game {

/// The main menu's slideshow: four pictures, each shown for 6 s in turn.
class MainMenuAnimationScript : public engine::Component {
 public:
  /// Seconds each picture stays up.
  static constexpr float kPeriod = 6.0f;

  engine::Ref<engine::GameObject> img1;
  engine::Ref<engine::GameObject> img2;
  engine::Ref<engine::GameObject> img3;
  engine::Ref<engine::GameObject> img4;
  /// The picture to show next, 1 to 4.
  int currentImg = 1;

  void Start() override;

  void playAnimation();
  void HideAll();

  static void Reflect(engine::ClassBuilder<MainMenuAnimationScript>& c);
};

}  // namespace game
