/*
 * Shows the second network's plain and rewarded videos through placement ids. Awake makes the
 * newest helper the current instance and starts the SDK if needed. A plain video that is not ready
 * is replaced by an AdMob interstitial, while a rewarded one that is not ready is reported as not
 * shown. The result of a rewarded video comes back through a callback, which pays only while the
 * same helper is still current.
 */
#include "ads/VexloAdsHelper.h"

#include <cstdio>

#include "ads/AdmobScript.h"
#include "platform/packages/videoads/VideoAds.h"
#include "state/AdReward.h"

using namespace engine;

namespace game {

using videoads::VideoAds;

VexloAdsHelper::~VexloAdsHelper() {
  if (instance == this) instance = nullptr;
}

void VexloAdsHelper::Awake() {
  instance = this;
  // The SDK's state outlasts this component, so a helper created later finds it initialised and
  // skips this.
  if (!VideoAds::IsInitialized()) VideoAds::Initialize(VexloAdsID, testmode);
  StartCoroutine(InitialisationLog());
}

Routine VexloAdsHelper::InitialisationLog() {
  const double start = Time::GetTime();
  while (true) {
    // The wait comes before the first check, so even an SDK that is already initialised is logged
    // about 0.1 seconds later.
    co_await WaitForSeconds{0.1f};
    if (VideoAds::IsInitialized()) {
      char line[96];
      std::snprintf(line, sizeof line, "Vexlo Ads was initialized in %.1f seconds.", Time::GetTime() - start);
      Log::Info(line);
      co_return;
    }
  }
}

void VexloAdsHelper::ShowAd() {
  if (VideoAds::IsReady(nonRewardedPlacementId)) {
    VideoAds::Show(nonRewardedPlacementId);
    return;
  }
  Log::Info("Advertisement was not ready");
  if (AdmobScript::instance != nullptr) AdmobScript::instance->ShowInterstital();
}

void VexloAdsHelper::ShowRewardedAd() {
  if (!VideoAds::IsReady(rewardedPlacementId)) {
    AdReward::Report(AdReward::Outcome::NotShown);
    return;
  }
  // The callback may outlive this object, so it compares the pointer with instance first and
  // follows it only when they match.
  VexloAdsHelper* self = this;
  videoads::ShowOptions options;
  options.resultCallback = [self](videoads::ShowResult result) {
    // The result may come after this helper's scene has gone; then nobody is paid.
    if (instance != self) {
      Log::Info("VexloAdsHelper: a video result came after its screen was left; nothing is paid");
      return;
    }
    self->HandleShowResult(static_cast<int>(result));
  };
  VideoAds::Show(rewardedPlacementId, std::move(options));
}

void VexloAdsHelper::HandleShowResult(int result) {
  switch (result) {
    case Failed:
      Log::Error("The ad failed to be shown.");
      break;
    case Skipped:
      Log::Info("The ad was skipped before reaching the end.");
      break;
    case Finished: {
      Log::Info("The ad was successfully shown.");
      // Only a finished video pays; a skipped or failed one leaves just its log line.
      AdReward::Report(AdReward::Outcome::Earned);
      break;
    }
    default:
      break;  // not a result of the network
  }
}

void VexloAdsHelper::Reflect(ClassBuilder<VexloAdsHelper>& c) {
  c.COACHLINE_STATIC_FIELD(VexloAdsHelper, instance)
      .COACHLINE_FIELD(VexloAdsHelper, VexloAdsID)
      .COACHLINE_FIELD(VexloAdsHelper, testmode)
      .COACHLINE_FIELD(VexloAdsHelper, nonRewardedPlacementId)
      .COACHLINE_FIELD(VexloAdsHelper, rewardedPlacementId)
      .COACHLINE_OP(VexloAdsHelper, ShowAd)
      .COACHLINE_OP(VexloAdsHelper, ShowRewardedAd)
      .COACHLINE_OP(VexloAdsHelper, HandleShowResult);
}

COACHLINE_COMPONENT(VexloAdsHelper);

}  // namespace game
