/*
 * Turns ad requests into SDK objects and the SDK's events into later work on the main thread. A
 * request creates an ad, attaches handlers and starts its load; the handlers mostly log and raise
 * atomic flags, which Update reads each frame to schedule retries and pay rewards. The ad pointers
 * cross threads under adsMutex_, while detaching is done outside it. Awake has to run first, as it
 * picks the serving manager and notes the main thread, and OnEnable before an interstitial
 * request, which is dropped while handlersWanted_ is false.
 */
#include "ads/AdmobScript.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "state/AdReward.h"
#include "state/PlayRun.h"

using namespace engine;

namespace game {
namespace {

using mobileads::Position;

// Written directly before the handlers' log texts.
constexpr const char* kClassName = "AdmobScript";

// Holds the id of the thread Awake ran on, returned by reference so that Awake can write it. Until
// then it is the default id, which equals that of no running thread, so RequestRewaredVideo would
// take its off-thread branch.
std::thread::id& MainThread() {
  static std::thread::id id;
  return id;
}

std::string Fired(const char* what) {
  return std::string(kClassName) + what;
}

/// A number as the debug log writes it: no trailing zeros, no exponent for ordinary amounts.
std::string GeneralNumber(double value) {
  char text[64];
  // Up to 15 significant digits: 10.0 gives "10" and 2.5 gives "2.5". Exponent form starts at 1e15
  // and below 0.0001.
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

mobileads::Request DefaultRequest() {
  return mobileads::RequestBuilder().Build();
}

}  // namespace

// A duplicate manager returns at once: it attached nothing, and clearing instance would unseat the
// one that serves. The serving manager moves its ads out under the lock and detaches afterwards.
// With handlersWanted_ already false, a closed handler still running drops the interstitial it has
// just created.
AdmobScript::~AdmobScript() {
  if (!Serves()) return;
  // The SDK may outlive the manager: nothing of ours may be called once we are gone.
  Attached<mobileads::Banner> banner;
  Attached<mobileads::Interstitial> interstitial;
  {
    std::lock_guard lock(adsMutex_);
    handlersWanted_ = false;
    banner = std::move(bannerView);
    interstitial = std::move(intertstitialAd);
  }
  DetachBannerHandlers(banner);
  DetachInterstitialHandlers(interstitial);
  DetachRewardedHandlers();
  instance = nullptr;
}

void AdmobScript::Awake() {
  if (instance == nullptr) {
    instance = this;
    MainThread() = std::this_thread::get_id();
    GetGameObject()->DontDestroyOnLoad();
  } else if (instance != this) {
    // The first manager keeps serving; this one goes without touching the SDK.
    GameObject::Destroy(GetGameObject());
  }
}

// The flag has to be set before the request, because RequestIntestitial discards its new ad while
// the flag is false. The lock is released first, since that method takes the same non-recursive
// mutex. Each enabling asks for a fresh interstitial, as OnDisable stripped the handlers from the
// one still held.
void AdmobScript::OnEnable() {
  if (!Serves()) return;
  {
    std::lock_guard lock(adsMutex_);
    handlersWanted_ = true;
  }
  RequestIntestitial();
}

void AdmobScript::Start() {
  if (!Serves()) return;
  RequestRewaredVideo();
  if (!rewardBasedEventHandlersSet) {
    auto& video = *mobileads::RewardedVideo::Shared();
    // DetachRewardedHandlers detaches by index, so the order of this list and the order there must
    // stay the same.
    rewardedHandlerIds_ = {
        video.OnAdLoaded.Attach([this] { HandleRewardBasedVideoLoaded(); }),
        video.OnAdFailedToLoad.Attach([this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); }),
        video.OnAdOpening.Attach([this] { HandleRewardBasedVideoOpened(); }),
        video.OnAdStarted.Attach([this] { HandleRewardBasedVideoStarted(); }),
        video.OnAdRewarded.Attach([this](const mobileads::Reward& r) { HandleRewardBasedVideoRewarded(r); }),
        video.OnAdClosed.Attach([this] { HandleRewardBasedVideoClosed(); })};
    rewardBasedEventHandlersSet = true;
  }
}

// Collects what the SDK's thread has flagged since the last frame. Each exchange reads and clears
// a flag in one step, so an event raised in between is not wiped out unseen.
void AdmobScript::Update() {
  if (rewardedLogPending_.exchange(false)) StartCoroutine(RewardedLoadLog());
  if (!Serves()) return;
  FollowRetry(interstitialRetry_, "interstitial", &AdmobScript::RequestIntestitial);
  FollowRetry(rewardedRetry_, "rewarded video", &AdmobScript::RequestRewaredVideo);
  // The reward first: a video closed in the frame it ended has still earned it.
  if (rewardEarned_.exchange(false)) PayEarnedReward();
  if (rewardedClosed_.exchange(false)) payingShow_ = false;
}

// Keeps one ad's retry timer: a success resets it, a failure sets the time of the next try, and a
// time that has come calls the request. Success is read before failure, so when both are flagged
// in one frame the failure wins and the next try is due after the first delay.
void AdmobScript::FollowRetry(Retry& retry, const char* what, void (AdmobScript::*request)()) {
  // Real time: a paused level or a covered screen does not hold the next try back.
  const double now = Time::UnscaledTime();
  if (retry.loaded.exchange(false)) {
    retry.delay = kFirstRetrySeconds;
    retry.at.reset();
  }
  if (retry.failed.exchange(false)) {
    // The delay is used first and doubled afterwards: successive failures wait 2, 4, 8, 16, 32 and
    // 64 seconds, then 64 each time.
    retry.at = now + retry.delay;
    char line[128];
    std::snprintf(line, sizeof line, "AdmobScript: the %s did not load; trying again in %.0f s", what, retry.delay);
    Log::Info(line);
    retry.delay = std::min(retry.delay * 2.0, kMaxRetrySeconds);
  }
  if (retry.at && now >= *retry.at) {
    // Cleared before the request so that one deadline makes one try; without it the request would
    // repeat every frame until the load answered. A further failure sets a new time.
    retry.at.reset();
    (this->*request)();
  }
}

// The ads stay held and only their handler ids are taken out, so GetInterstitial still returns the
// ad after disabling. Because the member's list is left empty, a later detach of the same ad finds
// nothing to do.
void AdmobScript::OnDisable() {
  if (!Serves()) return;
  Attached<mobileads::Banner> banner;
  Attached<mobileads::Interstitial> interstitial;
  {
    std::lock_guard lock(adsMutex_);
    handlersWanted_ = false;
    // Swapping with a new, empty list takes the ids and clears the member's in one move.
    if (isbannerLoaded) std::swap(banner.ids, bannerView.ids);
    banner.ad = bannerView.ad;
    std::swap(interstitial.ids, intertstitialAd.ids);
    interstitial.ad = intertstitialAd.ad;
  }
  // Outside the lock: detaching waits for a delivery under way, whose handler may want it.
  DetachBannerHandlers(banner);
  DetachInterstitialHandlers(interstitial);
}

// ---- Banners ------------------------------------------------------------------------------------

void AdmobScript::ShowBanner(int position) {
  if (isbannerLoaded) HideBannerView();
  switch (position) {
    case Top:
      RequestBannerAdTC();
      break;
    case Bottom:
      RequestBannerAdBC();
      break;
    case TopLeft:
      RequestBannerAdTL();
      break;
    case TopRight:
      RequestBannerAdTR();
      break;
    case BottomLeft:
      RequestBannerAdBL();
      break;
    case BottomRight:
      RequestBannerAdBR();
      break;
    default:
      break;  // the old banner stays hidden
  }
}

void AdmobScript::RequestBannerAdTL() {
  RequestBanner(Position::TopLeft);
}
void AdmobScript::RequestBannerAdTR() {
  RequestBanner(Position::TopRight);
}
void AdmobScript::RequestBannerAdTC() {
  RequestBanner(Position::Top);
}
void AdmobScript::RequestBannerAdBL() {
  RequestBanner(Position::BottomLeft);
}
void AdmobScript::RequestBannerAdBR() {
  RequestBanner(Position::BottomRight);
}
void AdmobScript::RequestBannerAdBC() {
  RequestBanner(Position::Bottom);
}

// Creates the banner and attaches its handlers, puts it in place of the old one, and only then
// loads and shows it. Handlers go on before Load so that no event of this load can come too early
// for them.
void AdmobScript::RequestBanner(Position position) {
  Attached<mobileads::Banner> fresh;
  fresh.ad = mobileads::Banner::Create(admobAndroidBannerID, mobileads::kStandardBanner, position);
  mobileads::Banner& banner = *fresh.ad;
  fresh.ids = {banner.OnAdLoaded.Attach([this] { BannerViewHandleOnAdLoaded(); }),
               banner.OnAdFailedToLoad.Attach([this](const std::string& m) { BannerViewHandleOnAdFailedToLoad(m); }),
               banner.OnAdOpening.Attach([this] { BannerViewHandleOnAdOpened(); }),
               banner.OnAdClosed.Attach([this] { BannerViewHandleOnAdClosed(); }),
               banner.OnAdLeavingApplication.Attach([this] { BannerViewHandleOnAdLeavingApplication(); })};
  Attached<mobileads::Banner> replaced;
  {
    std::lock_guard lock(adsMutex_);
    // The new entry is copied, not moved: fresh keeps its own share of the ad, so the reference
    // used below stays valid whatever happens to the member after the lock is released.
    replaced = std::exchange(bannerView, fresh);
  }
  // The replaced view is never shown again: its handlers go and so does the view, so a
  // direct request cannot leave two banners on screen.
  DetachBannerHandlers(replaced);
  if (replaced.ad) replaced.ad->Destroy();
  banner.Load(DefaultRequest());
  // Set at the request, not at the load event, so a ShowBanner that comes before the ad has
  // arrived still hides this one first.
  isbannerLoaded = true;
  banner.Show();
}

// Hides the view but keeps it, with its handlers, until the next request replaces it. With no
// banner requested yet, only the log line and the flag remain.
void AdmobScript::HideBannerView() {
  Log::Info("AdmobScript: hide banner");
  if (auto banner = GetBannerView()) banner->Hide();
  isbannerLoaded = false;
}

void AdmobScript::Destroybanner() {
  if (auto banner = GetBannerView()) banner->Destroy();
}

// ---- Interstitial ---------------------------------------------------------------------------------

void AdmobScript::RequestIntestitial() {
  Attached<mobileads::Interstitial> fresh;
  fresh.ad = mobileads::Interstitial::Create(admobAndroidIntertestialID);
  mobileads::Interstitial& ad = *fresh.ad;
  fresh.ids = {ad.OnAdLoaded.Attach([this] { IntertstitialAdHandleOnAdLoaded(); }),
               ad.OnAdFailedToLoad.Attach([this](const std::string& m) { IntertstitialAdHandleOnAdFailedToLoad(m); }),
               ad.OnAdOpening.Attach([this] { IntertstitialAdHandleOnAdOpened(); }),
               ad.OnAdClosed.Attach([this] { IntertstitialAdHandleOnAdClosed(); }),
               ad.OnAdLeavingApplication.Attach([this] { IntertstitialAdHandleOnAdLeavingApplication(); })};
  Attached<mobileads::Interstitial> dropped;
  bool wanted = false;
  {
    // The check and the swap in one step: a manager being disabled meanwhile gets no new ad.
    std::lock_guard lock(adsMutex_);
    wanted = handlersWanted_;
    // What has to be detached is either the ad just replaced or, while the manager is disabled,
    // the new ad itself, which is then never loaded.
    dropped = wanted ? std::exchange(intertstitialAd, fresh) : fresh;
  }
  DetachInterstitialHandlers(dropped);
  if (wanted) ad.Load(DefaultRequest());
}

void AdmobScript::ShowInterstital() {
  auto ad = GetInterstitial();
  if (ad == nullptr || !ad->IsLoaded()) return;
  // A player who has just started a level plays it before seeing an ad.
  const double grace = mobileads::MobileAds::GetSettings().interstitialLevelStartSeconds;
  // With a setting of 30 seconds, a level started at 100 holds the ad back at 120 (20 < 30) and
  // lets it through from 130 on. With no run under way there is no such wait.
  if (const PlayRun* run = PlayRun::Current(); run != nullptr && Time::UnscaledTime() - run->StartedAt() < grace) {
    Log::Info("AdmobScript: no interstitial this soon after the level's start");
    return;
  }
  if (!ad->Show()) Log::Info("AdmobScript: the interstitial was held back (one a short while ago, or another ad up)");
}

// ---- Rewarded video -------------------------------------------------------------------------------

void AdmobScript::RequestRewaredVideo() {
  auto video = mobileads::RewardedVideo::Shared();
  {
    std::lock_guard lock(adsMutex_);
    rewardBasedVideo = video;
  }
  video->Load(DefaultRequest(), m_androidAdmobRewardedAdID);
  // One routine at a time: the retries of a video that keeps failing start no more of them.
  if (rewardedLogRunning_.exchange(true)) return;
  // The routine belongs to the engine, which only the main thread may touch.
  if (std::this_thread::get_id() == MainThread()) {
    StartCoroutine(RewardedLoadLog());
  } else {
    // Update picks this up on the main thread in its next call and starts the routine there.
    rewardedLogPending_ = true;
  }
}

Routine AdmobScript::RewardedLoadLog() {
  const double start = Time::GetTime();
  while (true) {
    co_await WaitForSeconds{0.1f};
    std::shared_ptr<mobileads::RewardedVideo> video;
    {
      std::lock_guard lock(adsMutex_);
      video = rewardBasedVideo;
    }
    if (video && video->IsLoaded()) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.1f", Time::GetTime() - start);
      Log::Info(std::string(" Admob Rewarded Video was Initailized in ") + seconds + " Seconds");
      // Lets the next request start a new log routine; left set, later loads would go unlogged.
      rewardedLogRunning_ = false;
      co_return;
    }
  }
}

// Reports NotShown at once when no video is held, none is loaded or the SDK refuses to show it.
// Otherwise nothing is reported here: payingShow_ marks the show, and Update reports the reward
// when its event has come. The events only raise flags, so marking the show after Show() has
// returned is early enough.
void AdmobScript::ShowVideo() {
  std::shared_ptr<mobileads::RewardedVideo> video;
  {
    std::lock_guard lock(adsMutex_);
    video = rewardBasedVideo;
  }
  if (video && video->IsLoaded() && video->Show()) {
    // Paid when the video has played to its end (its reward event), not before.
    payingShow_ = true;
    return;
  }
  AdReward::Report(AdReward::Outcome::NotShown);
}

void AdmobScript::PayEarnedReward() {
  if (!payingShow_) return;  // a video no FREE COINS press asked for
  // Cleared before reporting, so one show pays at most once.
  payingShow_ = false;
  AdReward::Report(AdReward::Outcome::Earned);
}

// Returns a shared pointer copied under the lock, so the caller's banner stays alive even if a new
// request replaces the member meanwhile.
std::shared_ptr<mobileads::Banner> AdmobScript::GetBannerView() const {
  std::lock_guard lock(adsMutex_);
  return bannerView.ad;
}

std::shared_ptr<mobileads::Interstitial> AdmobScript::GetInterstitial() const {
  std::lock_guard lock(adsMutex_);
  return intertstitialAd.ad;
}

// ---- Handlers (the SDK's thread) ------------------------------------------------------------------

void AdmobScript::BannerViewHandleOnAdLoaded() {
  Log::Info(Fired("BannerViewHandleOnAdLoaded() was fired"));
}
// A failed banner is only logged; the retry timers cover the interstitial and the rewarded video.
void AdmobScript::BannerViewHandleOnAdFailedToLoad(const std::string& message) {
  Log::Info(message);
}
void AdmobScript::BannerViewHandleOnAdOpened() {
  Log::Info(Fired("BannerViewHandleOnAdOpened() was fired"));
}
void AdmobScript::BannerViewHandleOnAdClosed() {
  Log::Info(Fired("BannerViewHandleOnAdClosed() was fired"));
}
void AdmobScript::BannerViewHandleOnAdLeavingApplication() {
  Log::Info(Fired("BannerViewHandleOnAdLeavingApplication() was fired"));
}

void AdmobScript::IntertstitialAdHandleOnAdLoaded() {
  Log::Info(Fired("IntertstitialAdHandleOnAdLoaded() was fired"));
  interstitialRetry_.loaded = true;
}
void AdmobScript::IntertstitialAdHandleOnAdFailedToLoad(const std::string& message) {
  Log::Info("Interstitial Failed to load: " + message);
  // Not given up for the run: the main thread tries again after a growing delay.
  interstitialRetry_.failed = true;
}
void AdmobScript::IntertstitialAdHandleOnAdOpened() {
  Log::Info(Fired("IntertstitialAdHandleOnAdOpened() was fired"));
}
void AdmobScript::IntertstitialAdHandleOnAdClosed() {
  Log::Info(Fired("IntertstitialAdHandleOnAdClosed was fired"));
  // The next ad is requested right here on the SDK's thread, without waiting for a frame. If the
  // manager is being disabled at that moment, the check of handlersWanted_ inside drops the new
  // ad.
  RequestIntestitial();
}
void AdmobScript::IntertstitialAdHandleOnAdLeavingApplication() {
  Log::Info(Fired("IntertstitialAdHandleOnAdLeavingApplication() was fired"));
}

void AdmobScript::HandleRewardBasedVideoLoaded() {
  Log::Info(Fired("HandleRewardBasedVideoLoaded Was Fires"));
  rewardedRetry_.loaded = true;
}
void AdmobScript::HandleRewardBasedVideoFailedToLoad(const std::string&) {
  Log::Info(Fired("HandleRewardBasedVideoFailedToLoad Was Fires"));
  rewardedRetry_.failed = true;
}
void AdmobScript::HandleRewardBasedVideoOpened() {
  Log::Info(Fired("HandleRewardBasedVideoOpened Was Fires"));
}
void AdmobScript::HandleRewardBasedVideoStarted() {
  Log::Info(Fired("HandleRewardBasedVideoStarted Was Fires"));
}
// Amount and type go to the log only; the payment made later reports just that a reward was
// earned. The flag leaves that report to the main thread.
void AdmobScript::HandleRewardBasedVideoRewarded(const mobileads::Reward& reward) {
  Log::Info("User rewarded with: " + GeneralNumber(reward.amount) + " " + reward.type);
  rewardEarned_ = true;
}
void AdmobScript::HandleRewardBasedVideoClosed() {
  rewardedClosed_ = true;
  Log::Info("Rewarded Ad was successfully Shown");
  // Off the main thread the log routine is not started here but left to Update through
  // rewardedLogPending_.
  RequestRewaredVideo();
  Log::Info(Fired("HandleRewardBasedVideoClosed Was Fires"));
}

// ---- Detaching ------------------------------------------------------------------------------------

void AdmobScript::DetachBannerHandlers(Attached<mobileads::Banner>& attached) {
  if (attached.ad == nullptr || attached.ids.size() != 5) return;
  mobileads::Banner& b = *attached.ad;
  b.OnAdLoaded.Detach(attached.ids[0]);
  b.OnAdFailedToLoad.Detach(attached.ids[1]);
  b.OnAdOpening.Detach(attached.ids[2]);
  b.OnAdClosed.Detach(attached.ids[3]);
  b.OnAdLeavingApplication.Detach(attached.ids[4]);
  attached.ids.clear();
}

// Expects the ids in the order in which RequestIntestitial attached them; an entry without an ad,
// as before the first request, is skipped.
void AdmobScript::DetachInterstitialHandlers(Attached<mobileads::Interstitial>& attached) {
  if (attached.ad == nullptr || attached.ids.size() != 5) return;
  mobileads::Interstitial& i = *attached.ad;
  i.OnAdLoaded.Detach(attached.ids[0]);
  i.OnAdFailedToLoad.Detach(attached.ids[1]);
  i.OnAdOpening.Detach(attached.ids[2]);
  i.OnAdClosed.Detach(attached.ids[3]);
  i.OnAdLeavingApplication.Detach(attached.ids[4]);
  attached.ids.clear();
}

void AdmobScript::DetachRewardedHandlers() {
  // Start fills all six ids together, so any other size means that nothing is attached, as when
  // the manager goes before Start has run.
  if (rewardedHandlerIds_.size() != 6) return;
  auto& v = *mobileads::RewardedVideo::Shared();
  v.OnAdLoaded.Detach(rewardedHandlerIds_[0]);
  v.OnAdFailedToLoad.Detach(rewardedHandlerIds_[1]);
  v.OnAdOpening.Detach(rewardedHandlerIds_[2]);
  v.OnAdStarted.Detach(rewardedHandlerIds_[3]);
  v.OnAdRewarded.Detach(rewardedHandlerIds_[4]);
  v.OnAdClosed.Detach(rewardedHandlerIds_[5]);
  rewardedHandlerIds_.clear();
}

// Lists the settings, the two public state flags and the callable operations; the retry timers,
// the cross-thread flags and the held ads are left out.
void AdmobScript::Reflect(ClassBuilder<AdmobScript>& c) {
  c.COACHLINE_STATIC_FIELD(AdmobScript, instance)
      .COACHLINE_FIELD(AdmobScript, admobAndroidBannerID)
      .COACHLINE_FIELD(AdmobScript, admobAndroidIntertestialID)
      .COACHLINE_FIELD(AdmobScript, m_androidAdmobRewardedAdID)
      .COACHLINE_FIELD(AdmobScript, isbannerLoaded)
      .COACHLINE_FIELD(AdmobScript, rewardBasedEventHandlersSet)
      .COACHLINE_OP(AdmobScript, ShowBanner)
      .COACHLINE_OP(AdmobScript, RequestBannerAdTL)
      .COACHLINE_OP(AdmobScript, RequestBannerAdTR)
      .COACHLINE_OP(AdmobScript, RequestBannerAdTC)
      .COACHLINE_OP(AdmobScript, RequestBannerAdBL)
      .COACHLINE_OP(AdmobScript, RequestBannerAdBR)
      .COACHLINE_OP(AdmobScript, RequestBannerAdBC)
      .COACHLINE_OP(AdmobScript, HideBannerView)
      .COACHLINE_OP(AdmobScript, Destroybanner)
      .COACHLINE_OP(AdmobScript, RequestIntestitial)
      .COACHLINE_OP(AdmobScript, ShowInterstital)
      .COACHLINE_OP(AdmobScript, RequestRewaredVideo)
      .COACHLINE_OP(AdmobScript, ShowVideo);
}

COACHLINE_COMPONENT(AdmobScript);

}  // namespace game
