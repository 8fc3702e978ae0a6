#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/packages/adscreen/AdSettings.h"
#include "platform/packages/mobileads/Signal.h"

/// A simulated mobile-ads SDK: banner views, interstitials and the shared rewarded video, as a
/// phone build's ad SDK offers them, without any network traffic. A request loads after the
/// settings' delay (real time) and fills or fails as the settings say; a full-screen ad covers
/// the game until the player closes it. Every event is raised on the SDK's own thread, as on a
/// phone, so handlers must be safe there.
///
/// The SDK lives with the Engine (one per engine, made by its service): the engine's frame
/// hands it the real time at the start of each frame and waits until every event due by then
/// has been delivered, so a headless run stays the same run after run.
namespace mobileads {

/// Where a banner sits on the screen (the numbering is the SDK's).
enum class Position { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
/// "Top", "TopLeft" ...; "Unknown" for a value outside the enumeration.
const char* PositionName(Position position);

/// A banner size in canvas reference units.
struct AdSize {
  int width = 0;
  int height = 0;
};
/// The standard banner, 320 x 50.
inline constexpr AdSize kStandardBanner{320, 50};

/// An ad request; this SDK's requests carry no options.
struct Request {};
/// Builds requests; `Build()` on a new builder gives the default request.
class RequestBuilder {
 public:
  Request Build() const { return {}; }
};

/// What a rewarded video's reward event reports.
struct Reward {
  std::string type;
  double amount = 0.0;
};

namespace detail {
class Core;
enum class AdState { Idle, Loading, Loaded, Failed, Showing, Used, Destroyed };

/// Where an ad is in its life. Its events come on the SDK's thread, so a lock guards it (and the
/// ad's other changing fields).
struct AdLifecycle {
  mutable std::mutex mutex;
  AdState state = AdState::Idle;
  /// Counts the loads started: the outcome of one that a newer load replaced is dropped.
  int generation = 0;

  bool Is(AdState wanted) const {
    std::lock_guard lock(mutex);
    return state == wanted;
  }
  void Set(AdState next) {
    std::lock_guard lock(mutex);
    state = next;
  }
};
}  // namespace detail

/// A banner view. Create, load, show, hide and destroy on the main thread; its events come on
/// the SDK's thread.
class Banner : public std::enable_shared_from_this<Banner> {
 public:
  /// A new banner view for ad unit `unitId`, not loaded and not shown. Never null.
  static std::shared_ptr<Banner> Create(std::string unitId, AdSize size, Position position);

  /// Starts loading in the background; the outcome comes as OnAdLoaded or OnAdFailedToLoad.
  void Load(const Request& request);
  /// Puts the banner on screen (drawn once it has loaded) or takes it off, at once.
  void Show();
  void Hide();
  /// Takes the banner off for good; later calls do nothing.
  void Destroy();

  bool IsLoaded() const;
  /// Shown and not hidden since (drawn only once loaded).
  bool IsShown() const;
  Position GetPosition() const { return position_; }
  AdSize GetSize() const { return size_; }
  int GetId() const { return id_; }

  Signal<> OnAdLoaded;
  Signal<std::string> OnAdFailedToLoad;
  Signal<> OnAdOpening;
  Signal<> OnAdClosed;
  Signal<> OnAdLeavingApplication;

  /// A tap on the drawn banner (main thread): it opens, leaves the application and closes.
  void Click();

 private:
  friend class detail::Core;
  Banner(std::string unitId, AdSize size, Position position, std::weak_ptr<detail::Core> core, int id);

  const std::string unitId_;
  const AdSize size_;
  const Position position_;
  const std::weak_ptr<detail::Core> core_;
  const int id_;
  detail::AdLifecycle life_;
  bool shown_ = false;  // guarded by life_.mutex
};

/// A full-screen ad between screens.
class Interstitial : public std::enable_shared_from_this<Interstitial> {
 public:
  /// A new interstitial for ad unit `unitId`, not loaded. Never null.
  static std::shared_ptr<Interstitial> Create(std::string unitId);

  void Load(const Request& request);
  /// True once the ad can be shown (and until it is).
  bool IsLoaded() const;
  /// Covers the screen until the player closes it (main thread); its close button shows after
  /// the settings' delay. Does nothing, and returns false, when it is not loaded, another
  /// full-screen ad is up, or the frequency cap holds it back (an interstitial shown less than
  /// the settings' interval ago); the ad then stays loaded.
  bool Show();

  Signal<> OnAdLoaded;
  Signal<std::string> OnAdFailedToLoad;
  Signal<> OnAdOpening;
  Signal<> OnAdClosed;
  Signal<> OnAdLeavingApplication;

 private:
  friend class detail::Core;
  Interstitial(std::string unitId, std::weak_ptr<detail::Core> core);

  const std::string unitId_;
  const std::weak_ptr<detail::Core> core_;
  detail::AdLifecycle life_;
};

/// The rewarded video; one shared object per app run.
class RewardedVideo : public std::enable_shared_from_this<RewardedVideo> {
 public:
  /// The shared object of the live SDK; never null (without an engine, one that never loads).
  static std::shared_ptr<RewardedVideo> Shared();

  /// Starts loading a video of ad unit `unitId`; a video that is loaded already stays.
  void Load(const Request& request, const std::string& unitId);
  bool IsLoaded() const;
  /// Plays the video full screen (main thread); OnAdRewarded comes when it has played to its
  /// end and only then, OnAdClosed when the player closes it (the close button shows after
  /// the settings' delay). Does nothing, and returns false, when not loaded or another
  /// full-screen ad is up.
  bool Show();

  Signal<> OnAdLoaded;
  Signal<std::string> OnAdFailedToLoad;
  Signal<> OnAdOpening;
  Signal<> OnAdStarted;
  Signal<Reward> OnAdRewarded;
  Signal<> OnAdClosed;
  Signal<> OnAdLeavingApplication;

 private:
  friend class detail::Core;
  explicit RewardedVideo(std::weak_ptr<detail::Core> core);

  const std::weak_ptr<detail::Core> core_;
  detail::AdLifecycle life_;
};

/// The SDK as test tools and the automation interface see it (main thread).
class MobileAds {
 public:
  struct State {
    /// The banner on screen (shown and not hidden): its position; nothing when none.
    std::optional<Position> banner;
    /// That banner has loaded and is drawn.
    bool bannerShown = false;
    /// The interstitial created last can be shown.
    bool interstitialLoaded = false;
    bool rewardedLoaded = false;
  };

  /// Whether the next requests of `kind` ("banner", "interstitial", "rewarded") fill; false
  /// when the kind is unknown or no SDK lives.
  static bool SetFill(const std::string& kind, bool fills);
  /// Load time of every later request, seconds.
  static void SetLoadDelay(double seconds);
  static State GetState();
  /// The live SDK's settings (the defaults when no SDK lives).
  static adscreen::AdSettings GetSettings();
  /// Delivers every event due now and waits until it has been handled (main thread).
  static void DeliverDueEvents();
};

}  // namespace mobileads
