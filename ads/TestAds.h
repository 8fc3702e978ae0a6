#pragma once

#include "state/Game.h"

namespace game {

/// The developer's ad test panel of the scene "Testing": each button calls one ad operation.
class TestAds : public engine::Component {
 public:
  /// AdMob manager: the interstitial, the rewarded video, hide the banner.
  void Intertestial();
  void Video();
  /// A banner at the next of the six positions on every press: top left, top, top right,
  /// bottom, bottom left, bottom right, then round again.
  void Banner();
  void Hide();
  /// The second network: the plain video and the rewarded video.
  void vexloads();
  void ShowRewardedAds();
  /// Loads "Testing" again.
  void SwitchScene();
  /// Leaves the panel for the main menu.
  void BackToMainMenu();

  int GetCount() const { return count; }

  static void Reflect(engine::ClassBuilder<TestAds>& c);

 private:
  int count = 0;
};

}  // namespace game
