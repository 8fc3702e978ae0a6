// The AdMob manager through the automation interface: the rewarded video's pay, banners,
// interstitials, a second manager, and the game standing still under a full-screen ad.
#include <fstream>

#include "ads/AdmobScript.h"
#include "ads/AdsFixture.h"
#include "level/GameplayScript.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace ads_test {
namespace {

class AdmobScriptTest : public AdsFixture {};

// As a real network serves it: the close button (and Escape) only after a few seconds, a
// video closed before its end pays nothing, one played to its end pays once.
TEST_F(AdmobScriptTest, ARewardedVideoPaysOnlyOnceItHasPlayedToItsEnd) {
  OpenGarageWithAds();
  Ok("pref int UserCash 100");
  ASSERT_TRUE(AdState()["rewardedLoaded"].get<bool>());
  LogTexts();

  Ok("call @AdmobScript AdmobScript ShowVideo");
  EXPECT_EQ(Covering(), "rewarded");
  EXPECT_EQ(Volume(), 0.0);
  Frames(2);
  EXPECT_EQ(Pref("UserCash"), 100) << "nothing is paid as the video starts";
  EXPECT_FALSE(IsActive("Canvas/RewardSuccess"));
  // No way out before the close button: neither a tap where it will be nor Escape.
  Seconds(4.5f);
  EXPECT_FALSE(IsActive("AdScreen/FullScreen/Close"));
  Ok("key press Escape");
  EXPECT_EQ(Covering(), "rewarded");
  // The player leaves once the button shows, long before the end.
  Seconds(0.7f);
  ASSERT_TRUE(IsActive("AdScreen/FullScreen/Close"));
  Ok("key press Escape");
  EXPECT_EQ(Covering(), nullptr);
  Frames(2);
  EXPECT_EQ(Pref("UserCash"), 100);
  EXPECT_FALSE(IsActive("Canvas/RewardSuccess"));
  EXPECT_EQ(Volume(), 1.0);
  std::vector<std::string> log = LogTexts();
  EXPECT_TRUE(Has(log, "AdmobScriptHandleRewardBasedVideoOpened Was Fires"));
  EXPECT_TRUE(Has(log, "AdmobScriptHandleRewardBasedVideoStarted Was Fires"));
  EXPECT_FALSE(Has(log, "User rewarded with: 500 coins"));
  // Closed: the first line, the next request, then the second line.
  auto shown = std::find(log.begin(), log.end(), "Rewarded Ad was successfully Shown");
  ASSERT_NE(shown, log.end());
  EXPECT_EQ(*std::next(shown), "AdmobScriptHandleRewardBasedVideoClosed Was Fires");

  // The next video loads; watched to its end it raises the reward event and pays, once.
  Seconds(0.6f);
  ASSERT_TRUE(AdState()["rewardedLoaded"].get<bool>());
  Ok("call @AdmobScript AdmobScript ShowVideo");
  Seconds(14.5f);
  EXPECT_EQ(Pref("UserCash"), 100);
  Seconds(0.7f);
  EXPECT_TRUE(Has(LogTexts(), "User rewarded with: 500 coins"));
  EXPECT_EQ(Pref("UserCash"), 600);
  EXPECT_TRUE(IsActive("Canvas/RewardSuccess"));
  Ok("tap AdScreen/FullScreen/Close");
  Frames(2);
  EXPECT_EQ(Pref("UserCash"), 600);
  EXPECT_EQ(Covering(), nullptr);
}

// ShowVideo pays only for a video it put on screen: with another full-screen ad up the network
// refuses to show, and the player is told, not paid.
TEST_F(AdmobScriptTest, AVideoTheNetworkRefusesToShowPaysNothing) {
  OpenGarageWithAds();
  Ok("pref int UserCash 100");
  Ok("call @VexloAdsHelper VexloAdsHelper ShowAd");
  ASSERT_EQ(Covering(), "video");
  Ok("call @AdmobScript AdmobScript ShowVideo");
  EXPECT_EQ(Covering(), "video");
  EXPECT_TRUE(IsActive("Canvas/RewardFailed"));
  Seconds(16.0f);
  Ok("ads close");
  Frames(2);
  EXPECT_EQ(Pref("UserCash"), 100);
  EXPECT_FALSE(IsActive("Canvas/RewardSuccess"));
  EXPECT_TRUE(AdState()["rewardedLoaded"].get<bool>()) << "the video is still there for the next press";
}

// One failed load is not the end of the run: the interstitial and the rewarded video are asked
// for again after 2 s, 4 s, 8 s ... of real time, and load once the network fills again.
TEST_F(AdmobScriptTest, AFailedLoadIsTriedAgainWithAGrowingDelay) {
  FillEverything();
  Ok("ads fill admob interstitial 0");
  Ok("ads fill admob rewarded 0");
  Open("MainMenu");
  Open("BusSelection");
  LogTexts();
  Seconds(0.6f);  // both fail
  EXPECT_FALSE(AdState()["interstitialLoaded"].get<bool>());
  EXPECT_FALSE(AdState()["rewardedLoaded"].get<bool>());
  Seconds(2.0f + 0.6f + 4.0f + 0.6f);  // the first retry fails, then the second
  std::vector<std::string> log = LogTexts();
  for (const char* delay : {"2", "4", "8"}) {
    for (const char* what : {"interstitial", "rewarded video"}) {
      EXPECT_TRUE(Has(log, std::string("AdmobScript: the ") + what + " did not load; trying again in " + delay + " s"))
          << what << " " << delay;
    }
  }
  EXPECT_EQ(CountOf(log, "Interstitial Failed to load: No fill"), 3);
  Ok("ads fill admob interstitial 1");
  Ok("ads fill admob rewarded 1");
  Seconds(8.0f + 0.6f);
  EXPECT_TRUE(AdState()["interstitialLoaded"].get<bool>());
  EXPECT_TRUE(AdState()["rewardedLoaded"].get<bool>());
  // FREE COINS works again.
  Ok("pref int UserCash 100");
  Ok("call @AdmobScript AdmobScript ShowVideo");
  EXPECT_EQ(Covering(), "rewarded");
  Seconds(15.2f);
  EXPECT_EQ(Pref("UserCash"), 600);
}

// Interstitials as a real network caps them: not more than one a minute, none in a level's
// first 30 s, and the close button (and Escape) after 3 s.
TEST_F(AdmobScriptTest, InterstitialsAreCappedAndCloseOnlyAfterTheirDelay) {
  OpenMenuWithAds();
  Ok("pref int SelectedMode 2");
  Ok("pref int CurrentLevel 1");
  Ok("call @AdmobScript AdmobScript ShowInterstital");
  ASSERT_EQ(Covering(), "interstitial");
  Seconds(2.5f);
  Ok("key press Escape");
  EXPECT_EQ(Covering(), "interstitial") << "no close before its button";
  EXPECT_FALSE(IsActive("AdScreen/FullScreen/Close"));
  Seconds(0.7f);
  Ok("tap AdScreen/FullScreen/Close");
  EXPECT_EQ(Covering(), nullptr);
  Seconds(1.0f);
  ASSERT_TRUE(AdState()["interstitialLoaded"].get<bool>());
  // Within the minute: nothing, and the ad waits loaded.
  Ok("call @AdmobScript AdmobScript ShowInterstital");
  EXPECT_EQ(Covering(), nullptr);
  EXPECT_TRUE(AdState()["interstitialLoaded"].get<bool>());
  // A level started 57 s after the first ad: not in its first 30 s, then once the minute is up.
  Seconds(53.0f);
  Open("Level1");
  Ok("tap HUD/ObjectiveDialog/Panel/OkButton");
  Seconds(5.0f);
  Ok("call @GameplayScript GameplayScript ShowAd");
  EXPECT_EQ(Covering(), nullptr) << "62 s after the last ad, but 5 s into the level";
  Seconds(25.5f);
  Ok("call @GameplayScript GameplayScript ShowAd");
  EXPECT_EQ(Covering(), "interstitial");
}

// A video length no real ad has (1e30 s in the ads data) is refused, so the video counts down
// its default 15 s and ends, instead of counting from -2147483648 and never closing.
TEST_F(AdmobScriptTest, AnOutOfRangeVideoLengthInTheAdsDataKeepsTheDefault) {
  testing_support::TempDir assets;
  std::filesystem::copy(COACHLINE_ASSETS_DIR, assets.Path(), std::filesystem::copy_options::recursive);
  std::ofstream(assets.Path() / "data" / "ads.json") << R"({"mobileads": {"rewardedSeconds": 1e30}})";
  UseAssets(assets.Path());
  StartEngine();
  OpenGarageWithAds();
  Ok("pref int UserCash 100");
  Ok("call @AdmobScript AdmobScript ShowVideo");
  ASSERT_EQ(Covering(), "rewarded");
  Frames(1);
  EXPECT_EQ(TextOf("AdScreen/FullScreen/Countdown"), "Reward in 15 s");
  Seconds(15.2f);
  EXPECT_EQ(TextOf("AdScreen/FullScreen/Countdown"), "Thanks for watching");
  Ok("tap AdScreen/FullScreen/Close");
  EXPECT_EQ(Covering(), nullptr);
  EXPECT_EQ(Pref("UserCash"), 600);
}

TEST_F(AdmobScriptTest, WithNoRewardedVideoLoadedTheFailurePanelShowsAndNothingIsPaid) {
  FillEverything();
  // Set before the menu makes the manager, so that its first rewarded request already goes
  // unfilled.
  Ok("ads fill admob rewarded 0");
  Open("MainMenu");
  Open("BusSelection");
  Seconds(1.0f);
  Ok("pref int UserCash 100");
  EXPECT_TRUE(Has(LogTexts(), "AdmobScriptHandleRewardBasedVideoFailedToLoad Was Fires"));
  Ok("call @AdmobScript AdmobScript ShowVideo");
  EXPECT_TRUE(IsActive("Canvas/RewardFailed"));
  EXPECT_FALSE(IsActive("Canvas/RewardSuccess"));
  EXPECT_EQ(Pref("UserCash"), 100);
  EXPECT_EQ(Covering(), nullptr);
}

TEST_F(AdmobScriptTest, ASecondBannerHidesTheFirstAndItsStripIsTheStandardSizeScaledWithTheScreen) {
  OpenMenuWithAds();
  Json state = AdState();
  EXPECT_EQ(state["banner"], "TopRight");
  EXPECT_TRUE(state["bannerShown"].get<bool>());

  // The standard banner is 320 by 50. The sizes expected below are 1.5 times that, 480 by 75, and
  // the strip's lower edge lies at 1080 - 75 = 1005 because y counts up from the bottom of the
  // screen.
  GetEngine().SetScreenSize(engine::Vec2(1920.0f, 1080.0f));
  Ok("call @AdmobScript AdmobScript ShowBanner 2");  // top left, as a level asks
  EXPECT_EQ(AdState()["banner"], "TopLeft");
  EXPECT_FALSE(AdState()["bannerShown"].get<bool>());  // still loading
  Seconds(0.6f);
  EXPECT_TRUE(AdState()["bannerShown"].get<bool>());
  EXPECT_EQ(Ok("field @AdmobScript AdmobScript isbannerLoaded")["value"], true);

  std::vector<engine::GameObject*> drawn;
  for (const auto& strip : Object("AdScreen/Banners")->GetChildren()) {
    // The replaced banner may still have a strip among the children, so only the active ones are
    // counted.
    if (strip->IsActiveInHierarchy()) drawn.push_back(strip.get());
  }
  // Must stop the test on failure, because drawn[0] is used from here on.
  ASSERT_EQ(drawn.size(), 1u);
  const engine::ScreenRect rect = drawn[0]->GetComponent<engine::RectTransform>()->GetScreenRect();
  EXPECT_FLOAT_EQ(rect.x, 0.0f);
  EXPECT_FLOAT_EQ(rect.y, 1080.0f - 75.0f);
  EXPECT_FLOAT_EQ(rect.width, 480.0f);
  EXPECT_FLOAT_EQ(rect.height, 75.0f);
  EXPECT_TRUE(Has(LogTexts(), "AdmobScriptBannerViewHandleOnAdLoaded() was fired"));

  // A tap on it opens the test ad, leaves and comes back.
  Ok("tap AdScreen/Banners/" + drawn[0]->GetName());
  Frames(1);
  const std::vector<std::string> log = LogTexts();
  EXPECT_TRUE(Has(log, "AdmobScriptBannerViewHandleOnAdOpened() was fired"));
  EXPECT_TRUE(Has(log, "AdmobScriptBannerViewHandleOnAdLeavingApplication() was fired"));
  EXPECT_TRUE(Has(log, "AdmobScriptBannerViewHandleOnAdClosed() was fired"));
}

TEST_F(AdmobScriptTest, HidingBeforeAnyBannerHidesNothingAndTheTestPanelWalksThePositions) {
  FillEverything();
  Open("Testing");
  // Nothing has been shown yet, so this first Hide must succeed without a banner to act on.
  Ok("tap op:TestAds.Hide");
  EXPECT_EQ(Ok("field @AdmobScript AdmobScript isbannerLoaded")["value"], false);
  EXPECT_EQ(AdState()["banner"], nullptr);
  // Six positions and then TopLeft again: the seventh tap proves that the walk wraps round.
  const char* expected[] = {"TopLeft", "Top", "TopRight", "Bottom", "BottomLeft", "BottomRight", "TopLeft"};
  for (const char* position : expected) {
    Ok("tap op:TestAds.Banner");
    EXPECT_EQ(AdState()["banner"], position);
  }
  Ok("tap op:TestAds.Hide");
  Frames(1);
  EXPECT_EQ(AdState()["banner"], nullptr);
  EXPECT_EQ(Ok("field @AdmobScript AdmobScript isbannerLoaded")["value"], false);
}

TEST_F(AdmobScriptTest, AClosedInterstitialIsFollowedByANewRequestAndNothingShowsBeforeItLoads) {
  OpenMenuWithAds();
  ASSERT_TRUE(AdState()["interstitialLoaded"].get<bool>());
  LogTexts();
  Ok("tap op:MainMenuScriptNew.PlayButtonClicked");
  EXPECT_EQ(Covering(), "interstitial");
  EXPECT_EQ(AdState()["banner"], nullptr);  // Play hid it
  EXPECT_EQ(Volume(), 0.0);

  // Under it the menu stands still and takes no touch, however long the player looks at it.
  const double time = GameTime();
  Seconds(8.0f);
  // Compared exactly on purpose: the game clock may not advance by even one frame in these 8 s.
  EXPECT_EQ(GameTime(), time);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  // Tap returns the path of the object that took the touch, so this shows that the ad lies over
  // the button and catches it.
  EXPECT_EQ(Tap("op:MainMenuScriptNew.PlayButtonClicked"), "AdScreen/FullScreen");
  // Escape closes the ad and reaches nothing else: no exit dialog.
  Ok("key press Escape");
  EXPECT_EQ(Covering(), nullptr);
  // Gives the menu a frame in which it would open the dialog had the key reached it.
  Frames(1);
  EXPECT_FALSE(IsActive("#ExitDialog"));
  std::vector<std::string> log = LogTexts();
  EXPECT_TRUE(Has(log, "AdmobScriptIntertstitialAdHandleOnAdOpened() was fired"));
  EXPECT_TRUE(Has(log, "AdmobScriptIntertstitialAdHandleOnAdClosed was fired"));

  // The next one is on its way: asked for now, nothing shows.
  EXPECT_FALSE(AdState()["interstitialLoaded"].get<bool>());
  Ok("call @AdmobScript AdmobScript ShowInterstital");
  EXPECT_EQ(Covering(), nullptr);
  // The menu goes on where it was and the new one loads.
  Ok("until-scene ModeSelection 5");
  Seconds(0.6f);
  EXPECT_TRUE(AdState()["interstitialLoaded"].get<bool>());
  // The LogTexts call after closing took the earlier lines, so the one load counted here is that
  // of the new interstitial.
  EXPECT_EQ(CountOf(LogTexts(), "AdmobScriptIntertstitialAdHandleOnAdLoaded() was fired"), 1);
}

// Opening the main menu again brings a second manager with the scene. The unchanged instance
// pointer shows which one survived, and the unchanged interstitial shows that its ads were not
// replaced.
TEST_F(AdmobScriptTest, ASecondManagerRemovesItselfAndTheFirstKeepsItsAds) {
  OpenMenuWithAds();
  game::AdmobScript* first = game::AdmobScript::instance;
  ASSERT_NE(first, nullptr);
  const auto interstitial = first->GetInterstitial();
  Open("ModeSelection");
  Open("MainMenu");
  // A load takes 0.5 s, so this leaves time for the banner requested on the return to the menu.
  Seconds(0.6f);
  EXPECT_EQ(game::AdmobScript::instance, first);
  EXPECT_EQ(first->GetInterstitial(), interstitial);
  const Json state = AdState();
  EXPECT_TRUE(state["interstitialLoaded"].get<bool>());
  EXPECT_TRUE(state["rewardedLoaded"].get<bool>());
  EXPECT_EQ(state["banner"], "TopRight");
  EXPECT_TRUE(state["bannerShown"].get<bool>());  // the menu's new banner
}

TEST_F(AdmobScriptTest, UnderAnInterstitialTheLevelClockStandsStillAndTheGameGetsNoKeys) {
  OpenMenuWithAds();
  Open("Level1");
  Ok("tap HUD/ObjectiveDialog/Panel/OkButton");
  Seconds(30.5f);  // no interstitial in a level's first 30 s
  game::GameplayScript* level = game::GameplayScript::instance;
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(AdState()["interstitialLoaded"].get<bool>());
  Ok("call @GameplayScript GameplayScript ShowAd");
  ASSERT_EQ(Covering(), "interstitial");
  const float left = level->GetCurrentTime();
  Ok("key press P");  // the pause key
  Seconds(5.0f);
  EXPECT_EQ(level->GetCurrentTime(), left);
  EXPECT_FALSE(IsActive("HUD/pausedialouge"));
  EXPECT_EQ(Ok("pointer down 640 200")["hit"], "AdScreen/FullScreen");
  Ok("pointer up 640 200");
  Ok("tap AdScreen/FullScreen/Close");
  Seconds(1.0f);
  EXPECT_NEAR(level->GetCurrentTime(), left - 1.0f, 0.05f);
  EXPECT_EQ(Volume(), 1.0);
  EXPECT_EQ(Ok("state")["timeScale"], 1.0);
}

TEST_F(AdmobScriptTest, TheAdsCommandsDelayLaterRequestsAndRefuseWhatTheyDoNotKnow) {
  FillEverything();
  // The delay has to be set before the menu makes its requests. After 1.5 s nothing is loaded yet;
  // 0.6 s later, at 2.1 s, the 2 s have passed.
  Ok("ads delay 2");
  Open("MainMenu");
  Seconds(1.5f);
  EXPECT_FALSE(AdState()["interstitialLoaded"].get<bool>());
  Seconds(0.6f);
  EXPECT_TRUE(AdState()["interstitialLoaded"].get<bool>());
  // Closing with no ad open is not an error: the command succeeds and names nothing as closed.
  EXPECT_EQ(Ok("ads close")["closed"], nullptr);
  // Covers a missing subcommand, unknown networks, kinds and words, a fill value of 2, a negative
  // or non-numeric delay and an extra argument.
  for (const char* bad : {"ads", "ads fill admob popup 1", "ads fill vexlo nowhere 0", "ads fill other video 1",
                          "ads fill admob banner 2", "ads delay -1", "ads delay soon", "ads close now", "ads shout"}) {
    // Run is used instead of Ok, which would fail the test on every refusal.
    const Json reply = Run(bad);
    // The default of true makes a reply without an "ok" field fail as well, so each refusal must
    // be explicit.
    EXPECT_FALSE(reply.value("ok", true)) << bad;
    EXPECT_TRUE(reply.contains("error")) << bad;
  }
}

}  // namespace
}  // namespace ads_test
