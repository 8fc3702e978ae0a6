#include "ads/VexloAdsHelper.h"

#include "ads/AdmobScript.h"
#include "menus/BusSelectionScriptNew.h"

namespace game {

VexloAdsHelper::~VexloAdsHelper() {
  if (instance == this) instance = nullptr;
}

void VexloAdsHelper::Awake() {
  instance = this;
}

void VexloAdsHelper::ShowAd() {
  Log::Info("Advertisement was not ready");
  if (AdmobScript::instance != nullptr) AdmobScript::instance->ShowInterstital();
}

void VexloAdsHelper::ShowRewardedAd() {
  Log::Info("VexloAdsHelper: placement " + rewardedPlacementId + " is not ready");
  BusSelectionScriptNew* garage = BusSelectionScriptNew::instance;
  if (garage != nullptr && garage->RewardFailed != nullptr) garage->RewardFailed->SetActive(true);
}

void VexloAdsHelper::Reflect(ClassBuilder<VexloAdsHelper>& c) {
  c.COACHLINE_STATIC_FIELD(VexloAdsHelper, instance)
      .COACHLINE_FIELD(VexloAdsHelper, VexloAdsID)
      .COACHLINE_FIELD(VexloAdsHelper, testmode)
      .COACHLINE_FIELD(VexloAdsHelper, nonRewardedPlacementId)
      .COACHLINE_FIELD(VexloAdsHelper, rewardedPlacementId)
      .COACHLINE_OP(VexloAdsHelper, ShowAd)
      .COACHLINE_OP(VexloAdsHelper, ShowRewardedAd);
}

COACHLINE_COMPONENT(VexloAdsHelper);

}  // namespace game
