/*
 * Simulates video ads with timers instead of a network: the static calls change the state of a
 * per-engine service, and its BeginFrame completes whatever has come due. Initialize must finish
 * first; that starts a load for each placement that fills, and Show uses up a loaded video.
 * Closing the video starts the next load and then reports the result, while a show that cannot
 * open is queued and reported as Failed from BeginFrame.
 */
#include "platform/packages/videoads/VideoAds.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineService.h"
#include "platform/core/Log.h"
#include "platform/packages/adscreen/AdScreen.h"
#include "platform/packages/adscreen/AdSettings.h"

namespace videoads {
namespace {

struct Placement {
  bool fills = true;
  bool ready = false;
  /// Real time at which a load under way completes; nothing when none is under way.
  std::optional<double> readyAt;
};

/// The network's state for one engine, ticked with the engine's real time every frame.
class VideoAdsService : public engine::EngineService {
 public:
  // settings_ is declared before engine_ and so is built first; it reads the `engine` parameter
  // because the member is not bound yet.
  explicit VideoAdsService(engine::Engine& engine)
      : settings_(adscreen::LoadAdSettings(adscreen::AdSettingsFile(engine.GetConfig().assetsDir))), engine_(engine) {
    // The settings alone decide which placements exist; a name missing there is never ready.
    for (const auto& [name, fills] : settings_.placements) placements_[name].fills = fills;
  }

  // Initialisation is handled before the loads, so with a load delay of 0 a placement becomes
  // ready in the very frame that initialisation completes. The 1e-9 absorbs rounding in the summed
  // clock times.
  void BeginFrame() override {
    const double now = Now();
    if (initAt_ && now + 1e-9 >= *initAt_) {
      initAt_.reset();
      initialized_ = true;
      engine::Log::Info(std::string("videoads: initialised") + (testMode_ ? " in test mode" : ""));
      for (auto& [name, placement] : placements_) {
        if (placement.fills) StartLoad(placement);
      }
    }
    for (auto& [name, placement] : placements_) {
      if (placement.readyAt && now + 1e-9 >= *placement.readyAt) {
        placement.readyAt.reset();
        placement.ready = placement.fills;
      }
    }
    // Results of shows that failed, one frame after the call, as the SDK reports them later.
    std::vector<std::function<void(ShowResult)>> failed;
    // Swapped out first, because a callback may call Show again and add to failedShows_ during the
    // loop; that new failure waits for the next frame.
    failed.swap(failedShows_);
    for (auto& callback : failed) callback(ShowResult::Failed);
  }

  double Now() const { return engine_.GetClock().unscaledTime; }

  // Sets an absolute due time, so a load begun at 12 s with a delay of 3 s is ready from 15 s on.
  // Calling it again restarts the wait.
  void StartLoad(Placement& placement) {
    placement.ready = false;
    placement.readyAt = Now() + settings_.loadDelaySeconds;
  }

  bool initialized_ = false;
  bool testMode_ = false;
  std::optional<double> initAt_;
  adscreen::AdSettings settings_;
  std::map<std::string, Placement> placements_;
  std::vector<std::function<void(ShowResult)>> failedShows_;

 private:
  engine::Engine& engine_;
};
COACHLINE_ENGINE_SERVICE(VideoAdsService);

VideoAdsService* Service() {
  return engine::Engine::TryService<VideoAdsService>();
}

std::string TitleOf(const std::string& placementId) {
  return placementId == "rewardedVideo" ? "Rewarded video" : "Video";
}

}  // namespace

bool VideoAds::IsInitialized() {
  VideoAdsService* s = Service();
  return s != nullptr && s->initialized_;
}

void VideoAds::Initialize(const std::string& gameId, bool testMode) {
  VideoAdsService* s = Service();
  // A pending initAt_ counts as started, so a repeated call cannot push the due time back.
  if (s == nullptr || s->initialized_ || s->initAt_) return;
  if (gameId.empty()) {
    engine::Log::Error("videoads: initialise needs a game identifier; no video will show");
    return;
  }
  s->testMode_ = testMode;
  s->initAt_ = s->Now() + s->settings_.videoInitSeconds;
}

bool VideoAds::IsReady(const std::string& placementId) {
  VideoAdsService* s = Service();
  if (s == nullptr || !s->initialized_) return false;
  auto it = s->placements_.find(placementId);
  return it != s->placements_.end() && it->second.ready;
}

void VideoAds::Show(const std::string& placementId) {
  Show(placementId, ShowOptions{});
}

void VideoAds::Show(const std::string& placementId, ShowOptions options) {
  VideoAdsService* s = Service();
  if (s == nullptr) return;
  adscreen::AdScreen* screen = adscreen::AdScreen::Get();
  if (!IsReady(placementId) || screen == nullptr || screen->GetCovering()) {
    // Queued rather than called here, so the caller's callback never runs inside its own Show
    // call.
    if (options.resultCallback) s->failedShows_.push_back(std::move(options.resultCallback));
    return;
  }
  // IsReady has already found this name, so the lookup cannot insert a new placement.
  Placement& placement = s->placements_[placementId];
  // Used up on opening: another Show fails until a later load completes.
  placement.ready = false;
  adscreen::FullScreenAd ad;
  ad.kind = placementId;
  ad.title = TitleOf(placementId);
  ad.seconds = s->settings_.videoSeconds;
  ad.closableAfter = s->settings_.skipAfterSeconds;
  ad.closeLabel = "Skip";
  ad.closeLabelAtEnd = "Close";
  // Looks the service up again instead of capturing `s`, since the engine may be gone by the time
  // this runs. The load starts before the callback, so a callback that asks IsReady gets false for
  // this placement.
  ad.onClosed = [placementId, callback = std::move(options.resultCallback)](bool watched) {
    if (VideoAdsService* live = Service()) {
      // The next video of the placement starts loading at once.
      auto it = live->placements_.find(placementId);
      if (it != live->placements_.end() && it->second.fills) live->StartLoad(it->second);
    }
    if (callback) callback(watched ? ShowResult::Finished : ShowResult::Skipped);
  };
  screen->Open(std::move(ad));
}

bool VideoAds::SetPlacementFill(const std::string& placementId, bool fills) {
  VideoAdsService* s = Service();
  if (s == nullptr) return false;
  auto it = s->placements_.find(placementId);
  if (it == s->placements_.end()) return false;
  Placement& placement = it->second;
  placement.fills = fills;
  // Dropping the due time as well means that filling again later waits the full delay instead of
  // resuming the old load.
  if (!fills) {
    placement.ready = false;
    placement.readyAt.reset();
  } else if (s->initialized_ && !placement.ready && !placement.readyAt) {
    // Reached only when no video is ready or loading, so repeating `true` does not restart a load
    // under way.
    s->StartLoad(placement);
  }
  return true;
}

void VideoAds::SetLoadDelay(double seconds) {
  if (VideoAdsService* s = Service()) {
    // Loads under way keep the due time they were given.
    s->settings_.loadDelaySeconds = std::clamp(seconds, 0.0, adscreen::AdSettings::kMaxSeconds);
  }
}

std::map<std::string, bool> VideoAds::GetReadiness() {
  std::map<std::string, bool> readiness;
  VideoAdsService* s = Service();
  if (s == nullptr) return readiness;
  for (const auto& [name, placement] : s->placements_) readiness[name] = s->initialized_ && placement.ready;
  return readiness;
}

}  // namespace videoads
