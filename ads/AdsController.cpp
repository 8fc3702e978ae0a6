#include "ads/AdsController.h"

#include <string_view>

namespace game {

namespace {
void LogRequest(std::string_view what) {
  Log::Info("AdsController: " + std::string(what));
}
}  // namespace

AdsController::~AdsController() {
  // A facade that is gone must not be reachable any more.
  if (instance == this) instance = nullptr;
}

void AdsController::Awake() {
  instance = this;
}

void AdsController::ShowIntertestial() {
  LogRequest("interstitial requested");
}
void AdsController::ShowBannerTL() {
  LogRequest("banner requested at the top left");
}
void AdsController::ShowBannerTC() {
  LogRequest("banner requested at the top centre");
}
void AdsController::ShowBannerTR() {
  LogRequest("banner requested at the top right");
}
void AdsController::ShowBannerBC() {
  LogRequest("banner requested at the bottom centre");
}
void AdsController::ShowBannerBT() {
  LogRequest("banner requested at the bottom left");
}
void AdsController::ShowBannerBR() {
  LogRequest("banner requested at the bottom right");
}
void AdsController::ShowVexloAds() {
  LogRequest("ShowVexloAds (does nothing)");
}
void AdsController::ShowRewardedVideoAds() {
  LogRequest("ShowRewardedVideoAds (does nothing)");
}

void AdsController::Reflect(ClassBuilder<AdsController>& c) {
  c.COACHLINE_STATIC_FIELD(AdsController, instance)
      .COACHLINE_OP(AdsController, ShowIntertestial)
      .COACHLINE_OP(AdsController, ShowBannerTL)
      .COACHLINE_OP(AdsController, ShowBannerTC)
      .COACHLINE_OP(AdsController, ShowBannerTR)
      .COACHLINE_OP(AdsController, ShowBannerBC)
      .COACHLINE_OP(AdsController, ShowBannerBT)
      .COACHLINE_OP(AdsController, ShowBannerBR)
      .COACHLINE_OP(AdsController, ShowVexloAds)
      .COACHLINE_OP(AdsController, ShowRewardedVideoAds);
}

COACHLINE_COMPONENT(AdsController);

}  // namespace game
