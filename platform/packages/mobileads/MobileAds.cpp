/*
 * Implements the ads on top of Core: each ad takes the current Core when it is created, and its
 * events are raised from jobs scheduled there, not from the calls that cause them. Load goes
 * through StartLoad, which schedules the outcome; the full-screen ads' Show goes through
 * FreeScreen and OpenFullScreen. The engine service advances Core's clock at the start of a frame,
 * waits for the due events and then brings the banners on the ad screen in line with their state.
 * That state sits behind each ad's own lock, which is released before events are raised or banners
 * redrawn.
 */
#include "platform/packages/mobileads/MobileAds.h"

#include <algorithm>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/EngineService.h"
#include "platform/packages/adscreen/AdScreen.h"
#include "platform/packages/mobileads/Core.h"

namespace mobileads {

using detail::AdState;
using detail::Core;

namespace {

// The message of a request that did not fill, as the SDK's failure events carry it.
constexpr const char* kNoFill = "No fill";

// Anchors run from 0 at the left and bottom to 1 at the right and top, so TopRight gives (1, 1). A
// value outside the enumeration lands in the centre.
engine::Vec2 AnchorOf(Position position) {
  switch (position) {
    case Position::Top:
      return {0.5f, 1.0f};
    case Position::Bottom:
      return {0.5f, 0.0f};
    case Position::TopLeft:
      return {0.0f, 1.0f};
    case Position::TopRight:
      return {1.0f, 1.0f};
    case Position::BottomLeft:
      return {0.0f, 0.0f};
    case Position::BottomRight:
      return {1.0f, 0.0f};
    case Position::Center:
      return {0.5f, 0.5f};
  }
  return {0.5f, 0.5f};
}

/// Starts a load of an ad in `life`: its outcome comes after the load delay on the SDK's thread,
/// unless a newer load (or a show) came first.
template <class Ad>
void StartLoad(const std::shared_ptr<Ad>& ad, const std::shared_ptr<Core>& core, const char* kind,
               detail::AdLifecycle& life) {
  int ticket = 0;
  {
    std::lock_guard lock(life.mutex);
    // A destroyed ad stays destroyed, and an ad on screen keeps its Showing state until it is
    // closed. From the other states a load starts afresh, so a loaded banner or interstitial
    // counts as not loaded until the new outcome arrives.
    if (life.state == AdState::Destroyed || life.state == AdState::Showing) return;
    life.state = AdState::Loading;
    // Two loads in a row get tickets 1 and 2. When the first job runs, the generation is already
    // 2, so it returns without an event and the second job alone decides the outcome.
    ticket = ++life.generation;
  }
  if (core == nullptr) return;  // no SDK lives: it never loads
  // Whether the request fills is settled when it is made; a SetFill during the delay affects later
  // requests only.
  const bool fills = core->Fills(kind);
  std::weak_ptr<Ad> weak = ad;
  // `life` is a member of the ad, so the job may touch it only after the weak pointer has locked:
  // `self` then keeps both alive until the job ends.
  core->Schedule(core->LoadDelay(), [weak, fills, ticket, &life] {
    auto self = weak.lock();
    if (self == nullptr) return;
    {
      std::lock_guard lock(life.mutex);
      // Destroy does not raise the generation, so the state test is what drops the outcome of an
      // ad destroyed while loading.
      if (life.generation != ticket || life.state != AdState::Loading) return;
      life.state = fills ? AdState::Loaded : AdState::Failed;
    }
    // The lock is released by now, so a handler may call IsLoaded, Load or Show on the same ad,
    // all of which take it again.
    if (fills) {
      self->OnAdLoaded.Raise();
    } else {
      self->OnAdFailedToLoad.Raise(kNoFill);
    }
  });
}

/// The screen a full-screen ad may open on now: null without a live SDK or screen, while another
/// ad covers it, or when the ad has not loaded.
adscreen::AdScreen* FreeScreen(const std::shared_ptr<Core>& core, bool loaded) {
  adscreen::AdScreen* screen = adscreen::AdScreen::Get();
  // A non-null result also means that `core` is not null; both Show methods rely on this when they
  // use it afterwards.
  if (core == nullptr || screen == nullptr || screen->GetCovering() || !loaded) return nullptr;
  return screen;
}

/// Opens `ad` for `owner` (an interstitial or a rewarded video, whose state is `life`): it is
/// showing until the player closes it, then used, and raises OnAdClosed on the next tick;
/// `opened` raises the owner's opening events on the next tick.
template <class Owner>
void OpenFullScreen(adscreen::AdScreen& screen, const std::shared_ptr<Core>& core, const std::shared_ptr<Owner>& owner,
                    detail::AdLifecycle& life, adscreen::FullScreenAd ad, void (*opened)(Owner&)) {
  // Set before the screen opens, so IsLoaded is false from here on and a second Show is refused.
  life.Set(AdState::Showing);
  std::weak_ptr<Owner> weak = owner;
  ad.onClosed = [weak, core, &life](bool) {
    auto self = weak.lock();
    if (self == nullptr) return;
    life.Set(AdState::Used);
    // The job holds the ad itself, not a weak pointer, so OnAdClosed is still raised if the game
    // lets go of the ad before the next tick. The opening events below are skipped in that case.
    core->Schedule(0.0, [self] { self->OnAdClosed.Raise(); });
  };
  screen.Open(std::move(ad));
  core->Schedule(0.0, [weak, opened] {
    if (auto self = weak.lock()) opened(*self);
  });
}

/// The live engine's SDK: made with the engine, fed its real time at the start of every frame.
class MobileAdsService : public engine::EngineService {
 public:
  explicit MobileAdsService(engine::Engine& engine) : engine_(engine) {
    core_ = std::make_shared<Core>(adscreen::LoadAdSettings(adscreen::AdSettingsFile(engine.GetConfig().assetsDir)));
    Core::SetCurrent(core_);
  }
  ~MobileAdsService() override {
    // Stopping first joins the SDK's thread, so no job is running when the current Core goes away.
    // A full-screen ad's callbacks may hold this Core for longer; once stopped, it ignores what
    // they schedule.
    core_->Stop();
    Core::SetCurrent(nullptr);
  }

  void BeginFrame() override {
    // Waiting here lets a banner whose load completes in this tick be drawn in the same frame.
    core_->Advance(engine_.GetClock().unscaledTime, true);
    DrawBanners();
  }

  /// Puts the banners on the ad screen as their state says (main thread).
  void DrawBanners() {
    std::vector<std::shared_ptr<Banner>> banners = core_->LiveBanners();
    // First drop the banners whose objects are gone: nothing is left to ask for their state, only
    // the id kept in drawn_.
    for (auto it = drawn_.begin(); it != drawn_.end();) {
      const bool live = std::any_of(banners.begin(), banners.end(), [&](const auto& b) { return b->GetId() == *it; });
      if (live) {
        ++it;
        continue;
      }
      if (auto* screen = adscreen::AdScreen::Find()) screen->RemoveBanner(*it);
      it = drawn_.erase(it);
    }
    for (const auto& banner : banners) {
      const bool visible = banner->IsShown() && banner->IsLoaded();
      // A banner never handed to the screen is skipped while invisible, but one in drawn_ goes on
      // with `visible` false so that the screen hides it. This is how Hide and Destroy take
      // effect.
      if (!visible && !drawn_.count(banner->GetId())) continue;
      adscreen::AdScreen* screen = adscreen::AdScreen::Get();
      if (screen == nullptr) return;
      const AdSize size = banner->GetSize();
      // If the screen's callback held the banner strongly, the banner would stay among the live
      // ones and the removal pass above would never see it go.
      std::weak_ptr<Banner> weak = banner;
      screen->SetBanner(banner->GetId(), AnchorOf(banner->GetPosition()),
                        engine::Vec2(static_cast<float>(size.width), static_cast<float>(size.height)), visible, [weak] {
                          if (auto b = weak.lock()) b->Click();
                        });
      drawn_.insert(banner->GetId());
    }
  }

 private:
  engine::Engine& engine_;
  std::shared_ptr<Core> core_;
  std::set<int> drawn_;
};
COACHLINE_ENGINE_SERVICE(MobileAdsService);

// Lets Show, Hide and Destroy act without waiting for the next frame. Call it with the ad's lock
// released, since DrawBanners takes that lock again through IsShown and IsLoaded.
void RedrawBanners() {
  if (auto* service = engine::Engine::TryService<MobileAdsService>()) service->DrawBanners();
}

}  // namespace

const char* PositionName(Position position) {
  switch (position) {
    case Position::Top:
      return "Top";
    case Position::Bottom:
      return "Bottom";
    case Position::TopLeft:
      return "TopLeft";
    case Position::TopRight:
      return "TopRight";
    case Position::BottomLeft:
      return "BottomLeft";
    case Position::BottomRight:
      return "BottomRight";
    case Position::Center:
      return "Center";
  }
  return "Unknown";
}

// ---- Banner -----------------------------------------------------------------------------------

Banner::Banner(std::string unitId, AdSize size, Position position, std::weak_ptr<Core> core, int id)
    : unitId_(std::move(unitId)), size_(size), position_(position), core_(std::move(core)), id_(id) {}

std::shared_ptr<Banner> Banner::Create(std::string unitId, AdSize size, Position position) {
  std::shared_ptr<Core> core = Core::Current();
  // Core numbers banners from 1, so 0 marks one made without an SDK. Such a banner is not tracked
  // and so is never drawn.
  const int id = core ? core->NextBannerId() : 0;
  auto banner = std::shared_ptr<Banner>(new Banner(std::move(unitId), size, position, core, id));
  if (core) core->Track(banner);
  return banner;
}

void Banner::Load(const Request&) {
  StartLoad(shared_from_this(), core_.lock(), "banner", life_);
}

void Banner::Show() {
  {
    std::lock_guard lock(life_.mutex);
    if (life_.state == AdState::Destroyed) return;
    shown_ = true;
  }
  RedrawBanners();
}

void Banner::Hide() {
  {
    std::lock_guard lock(life_.mutex);
    shown_ = false;
  }
  RedrawBanners();
}

void Banner::Destroy() {
  {
    std::lock_guard lock(life_.mutex);
    life_.state = AdState::Destroyed;
    shown_ = false;
  }
  RedrawBanners();
}

bool Banner::IsLoaded() const {
  return life_.Is(AdState::Loaded);
}

bool Banner::IsShown() const {
  std::lock_guard lock(life_.mutex);
  return shown_;
}

void Banner::Click() {
  auto core = core_.lock();
  // Checked at the time of the tap only: a banner hidden before the next tick still raises its
  // three events, together and in this order.
  if (core == nullptr || !IsLoaded() || !IsShown()) return;
  // A test ad leads nowhere: the player "leaves" and is back at once.
  std::weak_ptr<Banner> weak = weak_from_this();
  core->Schedule(0.0, [weak] {
    if (auto self = weak.lock()) {
      self->OnAdOpening.Raise();
      self->OnAdLeavingApplication.Raise();
      self->OnAdClosed.Raise();
    }
  });
}

// ---- Interstitial -----------------------------------------------------------------------------

Interstitial::Interstitial(std::string unitId, std::weak_ptr<Core> core)
    : unitId_(std::move(unitId)), core_(std::move(core)) {}

std::shared_ptr<Interstitial> Interstitial::Create(std::string unitId) {
  std::shared_ptr<Core> core = Core::Current();
  auto ad = std::shared_ptr<Interstitial>(new Interstitial(std::move(unitId), core));
  if (core) core->Track(ad);
  return ad;
}

void Interstitial::Load(const Request&) {
  StartLoad(shared_from_this(), core_.lock(), "interstitial", life_);
}

bool Interstitial::IsLoaded() const {
  return life_.Is(AdState::Loaded);
}

bool Interstitial::Show() {
  auto core = core_.lock();
  adscreen::AdScreen* screen = FreeScreen(core, IsLoaded());
  // The slot is asked for last because taking it notes the time: an ad refused for another reason
  // must not use up the interval.
  if (screen == nullptr || !core->TakeInterstitialSlot()) return false;
  const adscreen::AdSettings settings = core->GetSettings();
  adscreen::FullScreenAd ad;
  ad.kind = "interstitial";
  ad.title = "Interstitial";
  ad.seconds = settings.interstitialSeconds;
  ad.closableAfter = settings.interstitialCloseAfterSeconds;
  OpenFullScreen<Interstitial>(*screen, core, shared_from_this(), life_, std::move(ad),
                               [](Interstitial& self) { self.OnAdOpening.Raise(); });
  return true;
}

// ---- Rewarded video ---------------------------------------------------------------------------

RewardedVideo::RewardedVideo(std::weak_ptr<Core> core) : core_(std::move(core)) {}

std::shared_ptr<RewardedVideo> RewardedVideo::Shared() {
  if (std::shared_ptr<Core> core = Core::Current()) return core->SharedRewarded();
  // Its Core pointer is empty, so a load stays in Loading and Show returns false. Handlers added
  // to this object do not carry over to the one a later SDK shares.
  static auto detached = std::shared_ptr<RewardedVideo>(new RewardedVideo(std::weak_ptr<Core>()));
  return detached;
}

void RewardedVideo::Load(const Request&, const std::string&) {
  // Without this test StartLoad would put a ready video back to Loading and make it wait out the
  // delay again.
  if (life_.Is(AdState::Loaded)) return;
  StartLoad(shared_from_this(), core_.lock(), "rewarded", life_);
}

bool RewardedVideo::IsLoaded() const {
  return life_.Is(AdState::Loaded);
}

bool RewardedVideo::Show() {
  auto core = core_.lock();
  adscreen::AdScreen* screen = FreeScreen(core, IsLoaded());
  if (screen == nullptr) return false;
  const adscreen::AdSettings settings = core->GetSettings();
  const Reward reward{settings.rewardType, settings.rewardAmount};
  std::weak_ptr<RewardedVideo> weak = weak_from_this();
  adscreen::FullScreenAd ad;
  ad.kind = "rewarded";
  ad.title = "Rewarded video";
  ad.countdownLabel = "Reward in";
  ad.seconds = settings.rewardedSeconds;
  ad.closableAfter = settings.rewardedCloseAfterSeconds;
  // The reward hangs on the countdown, not on the closing. If both fall within one tick, jobs due
  // at the same time keep their scheduling order, so a countdown that ends first has its reward
  // raised before OnAdClosed.
  ad.onCountdownEnd = [weak, core, reward] {
    core->Schedule(0.0, [weak, reward] {
      if (auto self = weak.lock()) self->OnAdRewarded.Raise(reward);
    });
  };
  OpenFullScreen<RewardedVideo>(*screen, core, shared_from_this(), life_, std::move(ad), [](RewardedVideo& self) {
    self.OnAdOpening.Raise();
    self.OnAdStarted.Raise();
  });
  return true;
}

// ---- Tools ------------------------------------------------------------------------------------

bool MobileAds::SetFill(const std::string& kind, bool fills) {
  std::shared_ptr<Core> core = Core::Current();
  return core != nullptr && core->SetFill(kind, fills);
}

void MobileAds::SetLoadDelay(double seconds) {
  if (std::shared_ptr<Core> core = Core::Current()) core->SetLoadDelay(seconds);
}

MobileAds::State MobileAds::GetState() {
  State state;
  std::shared_ptr<Core> core = Core::Current();
  if (core == nullptr) return state;
  // Banners come in the order they were created, so with two shown at once the later created one
  // is reported.
  for (const auto& banner : core->LiveBanners()) {
    // The one shown last wins; the game shows one at a time.
    if (!banner->IsShown()) continue;
    state.banner = banner->GetPosition();
    state.bannerShown = banner->IsLoaded();
  }
  if (auto interstitial = core->LastInterstitial()) state.interstitialLoaded = interstitial->IsLoaded();
  state.rewardedLoaded = core->SharedRewarded()->IsLoaded();
  return state;
}

adscreen::AdSettings MobileAds::GetSettings() {
  std::shared_ptr<Core> core = Core::Current();
  return core != nullptr ? core->GetSettings() : adscreen::AdSettings{};
}

void MobileAds::DeliverDueEvents() {
  // Passing the clock's own time leaves it where it is: a zero-delay job such as a banner tap runs
  // now, while a load with delay left keeps waiting. Do not call this from an event handler on the
  // SDK's thread, as it would wait for itself.
  if (std::shared_ptr<Core> core = Core::Current()) core->Advance(core->Now(), true);
}

}  // namespace mobileads
