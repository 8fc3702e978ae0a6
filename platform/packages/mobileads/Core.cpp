/*
 * Keeps a queue of timed jobs and runs them one at a time, on its own thread or, where there is
 * none, inside Advance. Schedule stamps a job with the clock plus its delay, Advance moves the
 * clock and wakes the thread, and Run passes due work to RunNextDueJob, which signals back once
 * nothing due is left. One mutex guards the queue, clock, settings and ad lists, and is released
 * while a job runs. The current Core sits in a separate slot under its own lock.
 */
#include "platform/packages/mobileads/Core.h"

#include <algorithm>

namespace mobileads::detail {
namespace {

std::mutex& CurrentMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Core>& CurrentSlot() {
  static std::shared_ptr<Core> current;
  return current;
}

// A web page built without threads has none for the SDK: its due jobs run in Advance instead,
// on the host's thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kOwnThread = false;
#else
constexpr bool kOwnThread = true;
#endif

}  // namespace

std::recursive_mutex& DeliveryMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

Core::Core(adscreen::AdSettings settings) : settings_(std::move(settings)) {
  if (kOwnThread) thread_ = std::thread([this] { Run(); });
}

Core::~Core() {
  Stop();
}

std::shared_ptr<Core> Core::Current() {
  std::lock_guard lock(CurrentMutex());
  return CurrentSlot();
}

void Core::SetCurrent(std::shared_ptr<Core> core) {
  std::lock_guard lock(CurrentMutex());
  CurrentSlot() = std::move(core);
}

void Core::Stop() {
  {
    std::lock_guard lock(mutex_);
    // A Stop made from within a job cannot join its own thread, so a later Stop must still get
    // past this test to join it.
    if (stop_ && !thread_.joinable()) return;
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  idle_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void Core::Schedule(double delaySeconds, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    // With the clock at 5 and a delay of 1.5 the job is due at 6.5: Advance(6.4) leaves it,
    // Advance(6.5) runs it. A negative delay counts as 0.
    jobs_.push_back({now_ + std::max(delaySeconds, 0.0), nextOrder_++, std::move(job)});
  }
  // The thread is woken by the clock only (Advance), so a job scheduled for now runs at the
  // next hand-over: events never race the host's frame, and a headless run stays the same.
}

bool Core::HasDueJob() const {
  return std::any_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= now_ + 1e-9; });
}

void Core::Advance(double now, bool wait) {
  std::unique_lock lock(mutex_);
  now_ = std::max(now_, now);
  if (!kOwnThread) {
    while (!stop_ && HasDueJob()) RunNextDueJob(lock);
    return;
  }
  wake_.notify_one();
  // The running job has already left jobs_, so busy_ is what keeps the host waiting until its
  // handlers return. A job on the SDK's thread must not wait here, as busy_ stays true until that
  // job ends.
  if (wait) idle_.wait(lock, [this] { return stop_ || (!busy_ && !HasDueJob()); });
}

void Core::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || HasDueJob(); });
    if (stop_) break;
    RunNextDueJob(lock);
  }
  busy_ = false;
  idle_.notify_all();
}

void Core::RunNextDueJob(std::unique_lock<std::mutex>& lock) {
  // The earliest due job, and among those the first scheduled.
  auto next = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  std::function<void()> run = std::move(next->run);
  jobs_.erase(next);
  busy_ = true;
  // Jobs may call Schedule, which takes this same non-recursive mutex, so it has to be free while
  // they run.
  lock.unlock();
  {
    std::lock_guard delivery(DeliveryMutex());
    run();
  }
  run = nullptr;  // what the job held goes before the host hears that we are idle
  lock.lock();
  busy_ = false;
  if (!HasDueJob()) idle_.notify_all();
}

double Core::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

double Core::LoadDelay() const {
  std::lock_guard lock(mutex_);
  return settings_.loadDelaySeconds;
}

void Core::SetLoadDelay(double seconds) {
  std::lock_guard lock(mutex_);
  settings_.loadDelaySeconds = std::clamp(seconds, 0.0, adscreen::AdSettings::kMaxSeconds);
}

bool Core::Fills(const std::string& kind) const {
  std::lock_guard lock(mutex_);
  auto it = settings_.mobileFill.find(kind);
  return it == settings_.mobileFill.end() || it->second;
}

bool Core::SetFill(const std::string& kind, bool fills) {
  std::lock_guard lock(mutex_);
  auto it = settings_.mobileFill.find(kind);
  if (it == settings_.mobileFill.end()) return false;
  it->second = fills;
  return true;
}

bool Core::TakeInterstitialSlot() {
  std::lock_guard lock(mutex_);
  // With an interval of 30 and the last one at 100, a call at 129 is refused and one at 130
  // passes. A refusal leaves the noted time alone.
  if (lastInterstitialAt_ && now_ - *lastInterstitialAt_ < settings_.interstitialMinIntervalSeconds) return false;
  lastInterstitialAt_ = now_;
  return true;
}

adscreen::AdSettings Core::GetSettings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void Core::Track(const std::shared_ptr<Banner>& banner) {
  std::lock_guard lock(mutex_);
  std::erase_if(banners_, [](const std::weak_ptr<Banner>& b) { return b.expired(); });
  banners_.push_back(banner);
}

void Core::Track(const std::shared_ptr<Interstitial>& interstitial) {
  std::lock_guard lock(mutex_);
  lastInterstitial_ = interstitial;
}

std::vector<std::shared_ptr<Banner>> Core::LiveBanners() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Banner>> live;
  for (const auto& weak : banners_) {
    if (auto banner = weak.lock()) live.push_back(banner);
  }
  return live;
}

std::shared_ptr<Interstitial> Core::LastInterstitial() {
  std::lock_guard lock(mutex_);
  return lastInterstitial_.lock();
}

std::shared_ptr<RewardedVideo> Core::SharedRewarded() {
  std::lock_guard lock(mutex_);
  if (rewarded_ == nullptr) {
    // The video gets a weak pointer because Core owns it: a strong one back would keep both alive
    // for ever.
    rewarded_ = std::shared_ptr<RewardedVideo>(new RewardedVideo(weak_from_this()));
  }
  return rewarded_;
}

int Core::NextBannerId() {
  std::lock_guard lock(mutex_);
  return nextBannerId_++;
}

}  // namespace mobileads::detail
