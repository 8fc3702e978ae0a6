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
  c.StaticField("instance", &VexloAdsHelper::instance)
      .Field("VexloAdsID", &VexloAdsHelper::VexloAdsID)
      .Field("testmode", &VexloAdsHelper::testmode)
      .Field("nonRewardedPlacementId", &VexloAdsHelper::nonRewardedPlacementId)
      .Field("rewardedPlacementId", &VexloAdsHelper::rewardedPlacementId)
      .Op("ShowAd", &VexloAdsHelper::ShowAd)
      .Op("ShowRewardedAd", &VexloAdsHelper::ShowRewardedAd);
}

COACHLINE_COMPONENT(VexloAdsHelper);

}  // namespace game
