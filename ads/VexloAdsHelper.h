#pragma once

#include <string>

#include "state/Game.h"

namespace game {

/// The second ad network's videos as the garage reaches them through `instance`. This build
/// has no SDK for that network: no placement is ever ready, so the rewarded video reports
/// failure through the garage's panel and the plain video falls back to the AdMob manager.
class VexloAdsHelper : public Component {
 public:
  /// The helper created last; null when none lives.
  static inline VexloAdsHelper* instance = nullptr;

  std::string VexloAdsID;
  bool testmode = false;
  std::string nonRewardedPlacementId = "video";
  std::string rewardedPlacementId = "rewardedVideo";

  ~VexloAdsHelper() override;

  void Awake() override;

  void ShowAd();
  void ShowRewardedAd();

  static void Reflect(ClassBuilder<VexloAdsHelper>& c);
};

}  // namespace game
