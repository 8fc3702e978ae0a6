#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/packages/adscreen/AdSettings.h"
#include "platform/packages/mobileads/MobileAds.h"

namespace mobileads::detail {

/// The inner working of the SDK: its thread, its clock and its settings. The thread runs the
/// jobs (event deliveries, load outcomes) whose time has come, one at a time, holding the
/// delivery lock. The clock is the host's real time, fed by Advance.
class Core : public std::enable_shared_from_this<Core> {
 public:
  explicit Core(adscreen::AdSettings settings);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  /// The SDK new ads are made by: the live engine's; null when none lives.
  static std::shared_ptr<Core> Current();
  /// Makes `core` the one new ads are made by (null: none). The engine's service does this.
  static void SetCurrent(std::shared_ptr<Core> core);

  /// Runs `job` on the SDK's thread once the clock has reached now + `delaySeconds`, at the
  /// first Advance from then on. Jobs due at the same time run in the order they were
  /// scheduled. Any thread.
  void Schedule(double delaySeconds, std::function<void()> job);
  /// Moves the clock to `now` (seconds; it never goes back). With `wait`, returns once every
  /// job due by then has run, including the jobs those jobs scheduled for now.
  void Advance(double now, bool wait);
  /// Ends the thread; jobs not run yet are dropped. Called by the destructor.
  void Stop();

  double Now() const;
  double LoadDelay() const;
  void SetLoadDelay(double seconds);
  /// Whether a request of `kind` made now fills (unknown kinds fill).
  bool Fills(const std::string& kind) const;
  /// False for an unknown kind.
  bool SetFill(const std::string& kind, bool fills);
  adscreen::AdSettings GetSettings() const;
  /// The frequency cap: true (and the time noted) when no interstitial was shown within the
  /// settings' interval before now; false otherwise.
  bool TakeInterstitialSlot();

  /// Ads made by this SDK, for the screen and the tools (main thread reads them).
  void Track(const std::shared_ptr<Banner>& banner);
  void Track(const std::shared_ptr<Interstitial>& interstitial);
  std::vector<std::shared_ptr<Banner>> LiveBanners();
  std::shared_ptr<Interstitial> LastInterstitial();
  std::shared_ptr<RewardedVideo> SharedRewarded();
  int NextBannerId();

 private:
  struct Job {
    double due;
    uint64_t order;
    std::function<void()> run;
  };
  void Run();
  /// Runs the earliest due job with `lock` (on mutex_) released meanwhile; one must be due.
  void RunNextDueJob(std::unique_lock<std::mutex>& lock);
  bool HasDueJob() const;  // with mutex_ held

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Job> jobs_;
  uint64_t nextOrder_ = 0;
  double now_ = 0.0;
  bool busy_ = false;
  bool stop_ = false;
  adscreen::AdSettings settings_;
  std::vector<std::weak_ptr<Banner>> banners_;
  std::weak_ptr<Interstitial> lastInterstitial_;
  std::shared_ptr<RewardedVideo> rewarded_;
  int nextBannerId_ = 1;
  std::optional<double> lastInterstitialAt_;  // SDK clock of the last interstitial shown
  std::thread thread_;                        // last: starts once everything above exists
};

}  // namespace mobileads::detail
