#pragma once

#include "state/Game.h"

namespace game {

/// The facade through which screens and level components ask for banners and interstitials.
/// Every request goes to the AdMob manager (`AdmobScript::instance`) and returns at once;
/// callers never wait for or look at the outcome. With no manager alive nothing is shown.
class AdsController : public engine::Component {
 public:
  /// The facade created last; null when none lives.
  static inline engine::Ref<AdsController> instance;

  ~AdsController() override;

  void Awake() override;

  /// The interstitial if one is loaded, else nothing.
  void ShowIntertestial();
  /// A banner at the top left, top centre, top right, bottom centre, bottom left, bottom right.
  void ShowBannerTL();
  void ShowBannerTC();
  void ShowBannerTR();
  void ShowBannerBC();
  void ShowBannerBT();
  void ShowBannerBR();
  /// Kept for the screens that call them; they show nothing.
  void ShowVexloAds();
  void ShowRewardedVideoAds();

  static void Reflect(engine::ClassBuilder<AdsController>& c);
};

}  // namespace game
