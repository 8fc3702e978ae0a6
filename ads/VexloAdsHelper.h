#pragma once

#include <string>

#include "state/Game.h"

namespace game {

/// The second ad network's videos: a plain video (falling back to the AdMob interstitial when
/// none is ready) and a rewarded video whose result pays the garage's reward. Callers reach it
/// through `instance`. Initialises the network once per run, when the first helper is created.
class VexloAdsHelper : public engine::Component {
 public:
  /// The helper created last; null when none lives.
  static inline engine::Ref<VexloAdsHelper> instance;

  /// Game identifier the network is initialised with.
  std::string VexloAdsID;
  bool testmode = false;
  std::string nonRewardedPlacementId = "video";
  std::string rewardedPlacementId = "rewardedVideo";

  /// The show results of the network (its numbering).
  enum ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

  ~VexloAdsHelper() override;

  void Awake() override;

  /// The plain video, or the AdMob interstitial when the video is not ready.
  void ShowAd();
  /// The rewarded video, or the garage's failure panel when it is not ready.
  void ShowRewardedAd();
  /// The rewarded video's result (a ShowResult): only a video watched to its end pays.
  void HandleShowResult(int result);

  static void Reflect(engine::ClassBuilder<VexloAdsHelper>& c);

 private:
  engine::Routine InitialisationLog();
};

}  // namespace game
