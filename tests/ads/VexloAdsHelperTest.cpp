// The second network's videos: each show result, the fallback of the plain video, and the
// garage's FREE COINS paying through either network, played by taps only.
#include <set>

#include "ads/AdsFixture.h"
#include "menus/BusSelectionScriptNew.h"

using namespace engine;

namespace ads_test {
namespace {

class VexloAdsHelperTest : public AdsFixture {
 protected:
  void ShowRewarded() { Ok("call @VexloAdsHelper VexloAdsHelper ShowRewardedAd"); }
};

TEST_F(VexloAdsHelperTest, OnlyAVideoWatchedToItsEndPaysAndItPaysOnce) {
  OpenGarageWithAds();
  EXPECT_TRUE(Has(LogTexts(), "Vexlo Ads was initialized in 0.5 seconds."));
  Ok("pref int UserCash 100");
  ASSERT_TRUE(AdState()["vexloReady"]["rewardedVideo"].get<bool>());

  // Finished: the skip button comes after 5 s; at the end the player closes it.
  ShowRewarded();
  EXPECT_EQ(Covering(), "rewardedVideo");
  EXPECT_EQ(Volume(), 0.0);
  Seconds(4.5f);
  EXPECT_FALSE(IsActive("AdScreen/FullScreen/Close"));
  Seconds(11.0f);
  EXPECT_EQ(Pref("UserCash"), 100);  // the result comes with the close
  Ok("tap AdScreen/FullScreen/Close");
  EXPECT_EQ(Pref("UserCash"), 600);
  EXPECT_TRUE(IsActive("Canvas/RewardSuccess"));
  EXPECT_EQ(CountOf(LogTexts(), "The ad was successfully shown."), 1);
  Frames(2);
  EXPECT_EQ(Pref("UserCash"), 600);
  Ok("tap Canvas/RewardSuccess/Panel/ButtonA");

  // Skipped: closed as soon as the skip button shows.
  Seconds(0.6f);
  ASSERT_TRUE(AdState()["vexloReady"]["rewardedVideo"].get<bool>());
  ShowRewarded();
  Seconds(5.2f);
  ASSERT_TRUE(IsActive("AdScreen/FullScreen/Close"));
  Ok("tap AdScreen/FullScreen/Close");
  EXPECT_EQ(Pref("UserCash"), 600);
  EXPECT_FALSE(IsActive("Canvas/RewardSuccess"));
  EXPECT_FALSE(IsActive("Canvas/RewardFailed"));
  EXPECT_TRUE(Has(LogTexts(), "The ad was skipped before reaching the end."));

  // Failed: an error line and neither panel.
  Ok("call @VexloAdsHelper VexloAdsHelper HandleShowResult 0");
  EXPECT_EQ(DrainErrors(), std::vector<std::string>{"The ad failed to be shown."});
  EXPECT_FALSE(IsActive("Canvas/RewardSuccess"));
  EXPECT_FALSE(IsActive("Canvas/RewardFailed"));
  EXPECT_EQ(Pref("UserCash"), 600);

  // Not ready: the failure panel at once.
  Ok("ads fill vexlo rewardedVideo 0");
  ShowRewarded();
  EXPECT_TRUE(IsActive("Canvas/RewardFailed"));
  EXPECT_EQ(Covering(), nullptr);
  EXPECT_EQ(Pref("UserCash"), 600);
}

TEST_F(VexloAdsHelperTest, APlainVideoThatIsNotReadyFallsBackToTheInterstitial) {
  OpenGarageWithAds();
  Ok("call @VexloAdsHelper VexloAdsHelper ShowAd");
  EXPECT_EQ(Covering(), "video");
  Ok("ads close");
  Ok("ads fill vexlo video 0");
  LogTexts();
  Ok("call @VexloAdsHelper VexloAdsHelper ShowAd");
  EXPECT_EQ(CountOf(LogTexts(), "Advertisement was not ready"), 1);
  EXPECT_EQ(Covering(), "interstitial");
  // With the interstitial not loaded either (the next one does not fill): the one line and
  // nothing on screen.
  Ok("ads fill admob interstitial 0");
  Ok("ads close");
  Seconds(0.6f);
  ASSERT_FALSE(AdState()["interstitialLoaded"].get<bool>());
  LogTexts();
  Ok("call @VexloAdsHelper VexloAdsHelper ShowAd");
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"Advertisement was not ready"});
  EXPECT_EQ(Covering(), nullptr);
}

TEST_F(VexloAdsHelperTest, FreeCoinsInTheGaragePays500ThroughEitherNetworkByTapsOnly) {
  FillEverything();
  Ok("pref clear");
  Ok("pref int UserCash 1000");
  Load("Splash");
  Ok("until-scene MainMenu 10");
  Seconds(0.6f);
  Ok("tap op:MainMenuScriptNew.PlayButtonClicked");
  ASSERT_EQ(Covering(), "interstitial");
  Seconds(3.1f);  // its close button
  Ok("tap AdScreen/FullScreen/Close");
  Ok("until-scene ModeSelection 10");
  Ok("tap op:ModeSelectionScript.cityStuntMode");
  Ok("until-scene BusSelection 10");
  Seconds(1.2f);

  std::set<std::string> paidBy;
  int cash = 1000;
  for (int press = 0; press < 12 && paidBy.size() < 2; ++press) {
    SCOPED_TRACE(press);
    Ok("tap op:BusSelectionScriptNew.WatchVideoClick");  // FREE COINS
    Ok("tap op:BusSelectionScriptNew.showAdd");
    const Json covering = Covering();
    ASSERT_TRUE(covering == "rewarded" || covering == "rewardedVideo") << covering;
    EXPECT_EQ(Pref("UserCash"), cash) << "neither network pays as the video starts";
    Seconds(15.2f);  // both pay a video watched to its end
    Ok("tap AdScreen/FullScreen/Close");
    cash += 500;
    EXPECT_EQ(Pref("UserCash"), cash);
    EXPECT_EQ(TextOf("Canvas/Cash/cashText"), std::to_string(cash));
    EXPECT_EQ(Tap("Canvas/RewardSuccess/Panel/ButtonA"), "Canvas/RewardSuccess/Panel/ButtonA");
    paidBy.insert(covering.get<std::string>());
    Seconds(0.6f);  // the next videos load
  }
  EXPECT_EQ(paidBy, (std::set<std::string>{"rewarded", "rewardedVideo"}));
}

}  // namespace
}  // namespace ads_test
