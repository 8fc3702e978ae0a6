#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/packages/mobileads/MobileAds.h"
#include "state/Game.h"

namespace game {

/// The game's single manager for the AdMob network: one banner on screen at the position the
/// caller picks, one interstitial kept loaded, the shared rewarded video kept loaded. The first
/// manager created serves for the whole run and survives scene loads; a later one removes its
/// own object and does nothing else. Screens reach it through `instance`, mostly through the
/// facade `AdsController`.
///
/// Threads: the SDK raises its events on its own thread. The handlers only write to the debug
/// log and (interstitial and rewarded closed) request the next ad; the request path takes
/// `adsMutex_`, and the one piece of it that touches the engine (the rewarded load log routine)
/// is started on the main thread at the next frame. Everything else runs on the main thread.
class AdmobScript : public engine::Component {
 public:
  /// The manager that serves; null until one is created.
  static inline engine::Ref<AdmobScript> instance;

  /// Banner positions of the SDK's enumeration.
  enum BannerPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5 };

  /// Ad unit identifiers; the network's published test units by default.
  std::string admobAndroidBannerID = "ca-app-pub-3940256099942544/6300978111";
  std::string admobAndroidIntertestialID = "ca-app-pub-3940256099942544/1033173712";
  std::string m_androidAdmobRewardedAdID = "ca-app-pub-3940256099942544/5224354917";

  /// A load that failed is tried again after this many seconds of real time, twice as long
  /// after each further failure, up to kMaxRetrySeconds; a load that succeeds starts again
  /// from the first delay.
  static constexpr double kFirstRetrySeconds = 2.0;
  static constexpr double kMaxRetrySeconds = 64.0;

  /// A banner has been requested and shown and not hidden since.
  bool isbannerLoaded = false;
  /// The rewarded-video handlers are attached (once per run).
  bool rewardBasedEventHandlersSet = false;

  ~AdmobScript() override;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  /// Replaces the banner on screen with a new one at `position` (a BannerPosition); any other
  /// value shows nothing.
  void ShowBanner(int position);
  void RequestBannerAdTL();
  void RequestBannerAdTR();
  void RequestBannerAdTC();
  void RequestBannerAdBL();
  void RequestBannerAdBR();
  void RequestBannerAdBC();
  void HideBannerView();
  void Destroybanner();
  void RequestIntestitial();
  /// Shows the interstitial if it is loaded, unless a level started less than the ad settings'
  /// interstitialLevelStartSeconds ago or the network's frequency cap holds it back; otherwise
  /// nothing.
  void ShowInterstital();
  void RequestRewaredVideo();
  /// Shows the rewarded video, which pays the garage's reward and opens its success panel
  /// once it has played to its end (closed before, it pays nothing); opens the failure panel
  /// when no video is loaded or the network cannot show it now.
  void ShowVideo();

  // Event handlers; the SDK calls them on its thread.
  void BannerViewHandleOnAdLoaded();
  void BannerViewHandleOnAdFailedToLoad(const std::string& message);
  void BannerViewHandleOnAdOpened();
  void BannerViewHandleOnAdClosed();
  void BannerViewHandleOnAdLeavingApplication();
  void IntertstitialAdHandleOnAdLoaded();
  void IntertstitialAdHandleOnAdFailedToLoad(const std::string& message);
  void IntertstitialAdHandleOnAdOpened();
  void IntertstitialAdHandleOnAdClosed();
  void IntertstitialAdHandleOnAdLeavingApplication();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const mobileads::Reward& reward);
  void HandleRewardBasedVideoClosed();

  /// The SDK objects held now (any thread); null before the first request.
  std::shared_ptr<mobileads::Banner> GetBannerView() const;
  std::shared_ptr<mobileads::Interstitial> GetInterstitial() const;

  static void Reflect(engine::ClassBuilder<AdmobScript>& c);

 private:
  /// Handlers attached to one ad, for detaching them again.
  template <class Ad>
  struct Attached {
    std::shared_ptr<Ad> ad;
    std::vector<int> ids;
  };

  /// A load that failed, waiting for its next try (main thread, but for the two flags the
  /// handlers set on the SDK's thread).
  struct Retry {
    std::atomic<bool> failed{false};
    std::atomic<bool> loaded{false};
    double delay = kFirstRetrySeconds;
    std::optional<double> at;  // real time of the next try
  };

  void RequestBanner(mobileads::Position position);
  /// Schedules or makes the next try of `retry`'s ad with `request`.
  void FollowRetry(Retry& retry, const char* what, void (AdmobScript::*request)());
  /// The reward of the video ShowVideo put on screen: to the garage.
  void PayEarnedReward();
  void DetachBannerHandlers(Attached<mobileads::Banner>& attached);
  void DetachInterstitialHandlers(Attached<mobileads::Interstitial>& attached);
  void DetachRewardedHandlers();
  engine::Routine RewardedLoadLog();
  bool Serves() const { return instance == this; }

  mutable std::mutex adsMutex_;  // guards the ads below and handlersWanted_
  Attached<mobileads::Banner> bannerView;
  Attached<mobileads::Interstitial> intertstitialAd;
  std::shared_ptr<mobileads::RewardedVideo> rewardBasedVideo;
  std::vector<int> rewardedHandlerIds_;
  // Cleared when the manager is disabled: a handler running then requests nothing more.
  bool handlersWanted_ = false;
  // Set by a rewarded request off the main thread; the log routine starts at the next frame.
  std::atomic<bool> rewardedLogPending_{false};
  std::atomic<bool> rewardedLogRunning_{false};
  Retry interstitialRetry_;
  Retry rewardedRetry_;
  // Set by the rewarded video's events (SDK thread); the main thread pays at its next frame.
  std::atomic<bool> rewardEarned_{false};
  std::atomic<bool> rewardedClosed_{false};
  // A video ShowVideo put on screen is up and has not paid yet (main thread).
  bool payingShow_ = false;
};

}  // namespace game
