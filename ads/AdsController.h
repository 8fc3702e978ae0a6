#pragma once

#include "state/Game.h"

namespace game {

/// The ad facade that screens and level components ask for banners and interstitials.
/// Callers reach it through `instance` and never wait for or look at the outcome; with no
/// facade in the scene nobody asks and nothing is shown.
///
/// This build serves no ads: every request is written to the debug log and the caller goes on.
class AdsController : public Component {
 public:
  /// The facade created last; null when none lives.
  static inline AdsController* instance = nullptr;

  ~AdsController() override;

  void Awake() override;

  void ShowIntertestial();
  /// Banners at the top left, top centre, top right, bottom centre, bottom left, bottom right.
  void ShowBannerTL();
  void ShowBannerTC();
  void ShowBannerTR();
  void ShowBannerBC();
  void ShowBannerBT();
  void ShowBannerBR();
  void ShowVexloAds();
  void ShowRewardedVideoAds();

  static void Reflect(ClassBuilder<AdsController>& c);
};

}  // namespace game
