/*
 * Passes each button press on to the AdMob manager, the second network's helper or the scene
 * loader; the only state of its own is the count of banner presses, and with no manager or helper
 * alive an ad button shows nothing.
 */
#include "ads/TestAds.h"

#include <array>

#include "ads/AdmobScript.h"
#include "ads/VexloAdsHelper.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {

void TestAds::Intertestial() {
  if (AdmobScript::instance != nullptr) AdmobScript::instance->ShowInterstital();
}

void TestAds::Video() {
  if (AdmobScript::instance != nullptr) AdmobScript::instance->ShowVideo();
}

void TestAds::Banner() {
  static constexpr std::array<AdmobScript::BannerPosition, 6> kOrder = {
      AdmobScript::TopLeft, AdmobScript::Top,        AdmobScript::TopRight,
      AdmobScript::Bottom,  AdmobScript::BottomLeft, AdmobScript::BottomRight};
  // The remainder picks the place: count 0 gives top left, 5 bottom right, and 6 top left again.
  if (AdmobScript::instance != nullptr) AdmobScript::instance->ShowBanner(kOrder[static_cast<size_t>(count % 6)]);
  // Counted even when no manager is there, so the sequence moves on with every press.
  ++count;
}

void TestAds::Hide() {
  if (AdmobScript::instance != nullptr) AdmobScript::instance->HideBannerView();
}

// When the second network has no video ready, ShowAd falls back on the AdMob interstitial.
void TestAds::vexloads() {
  if (VexloAdsHelper::instance != nullptr) VexloAdsHelper::instance->ShowAd();
}

void TestAds::ShowRewardedAds() {
  if (VexloAdsHelper::instance != nullptr) VexloAdsHelper::instance->ShowRewardedAd();
}

void TestAds::SwitchScene() {
  SceneManager::LoadSceneAsync(scenes::kTesting);
}

void TestAds::BackToMainMenu() {
  SceneManager::LoadScene(scenes::kMainMenu);
}

void TestAds::Reflect(ClassBuilder<TestAds>& c) {
  c.COACHLINE_FIELD(TestAds, count)
      .COACHLINE_OP(TestAds, Intertestial)
      .COACHLINE_OP(TestAds, Video)
      .COACHLINE_OP(TestAds, Banner)
      .COACHLINE_OP(TestAds, Hide)
      .COACHLINE_OP(TestAds, vexloads)
      .COACHLINE_OP(TestAds, ShowRewardedAds)
      .COACHLINE_OP(TestAds, SwitchScene)
      .COACHLINE_OP(TestAds, BackToMainMenu);
}

COACHLINE_COMPONENT(TestAds);

}  // namespace game
