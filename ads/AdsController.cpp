#include "ads/AdsController.h"

#include "ads/AdmobScript.h"

using namespace engine;

namespace game {
namespace {

// Each request leaves a trace in the debug log, so a tester sees what a screen asked for even
// when no ad was there to show.
void Trace(const std::string& what) {
  Log::Info("AdsController: " + what);
}

void Banner(AdmobScript::BannerPosition position, const char* where) {
  Trace(std::string("banner requested at the ") + where);
  if (AdmobScript::instance != nullptr) AdmobScript::instance->ShowBanner(position);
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
  Trace("interstitial requested");
  if (AdmobScript::instance != nullptr) AdmobScript::instance->ShowInterstital();
}

void AdsController::ShowBannerTL() {
  Banner(AdmobScript::TopLeft, "top left");
}
void AdsController::ShowBannerTC() {
  Banner(AdmobScript::Top, "top centre");
}
void AdsController::ShowBannerTR() {
  Banner(AdmobScript::TopRight, "top right");
}
void AdsController::ShowBannerBC() {
  Banner(AdmobScript::Bottom, "bottom centre");
}
void AdsController::ShowBannerBT() {
  Banner(AdmobScript::BottomLeft, "bottom left");
}
void AdsController::ShowBannerBR() {
  Banner(AdmobScript::BottomRight, "bottom right");
}
void AdsController::ShowVexloAds() {
  Trace("ShowVexloAds (does nothing)");
}
void AdsController::ShowRewardedVideoAds() {
  Trace("ShowRewardedVideoAds (does nothing)");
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
