// The mobile-ads SDK's thread: events come on it, handlers may request the next ad there while
// the host reads and attaches on its own thread, and a detached handler never runs again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/packages/mobileads/Core.h"

namespace {

using mobileads::Interstitial;
using mobileads::RequestBuilder;
using mobileads::detail::Core;

class MobileAdsCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    adscreen::AdSettings settings;
    settings.loadDelaySeconds = 0.0;
    core_ = std::make_shared<Core>(settings);
    Core::SetCurrent(core_);
  }
  void TearDown() override {
    core_->Stop();
    Core::SetCurrent(nullptr);
  }

  std::shared_ptr<Core> core_;
};

TEST_F(MobileAdsCoreTest, HandlersOnTheSdkThreadRequestTheNextAdWhileTheHostReadsAndAttaches) {
  constexpr int kChain = 300;
  std::atomic<int> loaded{0};
  std::atomic<bool> onHostThread{false};
  const std::thread::id host = std::this_thread::get_id();
  std::mutex currentMutex;
  std::shared_ptr<Interstitial> current;

  // Each loaded ad requests the next one from its handler, as the game's closed handler does.
  std::function<void()> request = [&] {
    auto next = Interstitial::Create("unit");
    next->OnAdLoaded.Attach([&] {
      if (std::this_thread::get_id() == host) onHostThread = true;
      if (++loaded < kChain) request();
    });
    {
      std::lock_guard lock(currentMutex);
      current = next;
    }
    next->Load(RequestBuilder().Build());
  };
  request();

  // The host runs its clock without waiting, and meanwhile reads and attaches to what is current.
  double now = 0.0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (loaded < kChain && std::chrono::steady_clock::now() < deadline) {
    now += 0.01;
    core_->Advance(now, false);
    std::shared_ptr<Interstitial> ad;
    {
      std::lock_guard lock(currentMutex);
      ad = current;
    }
    (void)ad->IsLoaded();
    const int id = ad->OnAdClosed.Attach([] {});
    ad->OnAdClosed.Detach(id);
    (void)core_->LastInterstitial();
  }
  core_->Advance(now, true);
  EXPECT_EQ(loaded, kChain);
  EXPECT_FALSE(onHostThread);
}

TEST_F(MobileAdsCoreTest, ADetachedHandlerIsNeverRunningOnceDetachReturns) {
  auto ad = Interstitial::Create("unit");
  std::atomic<bool> inHandler{false};
  std::atomic<bool> handlerDone{false};
  const int id = ad->OnAdLoaded.Attach([&] {
    inHandler = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    handlerDone = true;
  });
  ad->Load(RequestBuilder().Build());
  core_->Advance(1.0, false);
  while (!inHandler) std::this_thread::yield();
  ad->OnAdLoaded.Detach(id);
  // The owner of the handler may go now: the delivery under way has finished.
  EXPECT_TRUE(handlerDone);
  EXPECT_EQ(ad->OnAdLoaded.Count(), 0u);
}

TEST_F(MobileAdsCoreTest, ARequestFillsOrFailsAfterTheDelayAsTheSettingsSayAtRequestTime) {
  core_->SetLoadDelay(0.5);
  core_->SetFill("interstitial", false);
  auto failing = Interstitial::Create("unit");
  std::string message;
  failing->OnAdFailedToLoad.Attach([&](const std::string& m) { message = m; });
  failing->Load(RequestBuilder().Build());
  core_->SetFill("interstitial", true);  // later requests fill; this one stays a failure
  auto filling = Interstitial::Create("unit");
  filling->Load(RequestBuilder().Build());
  core_->Advance(0.4, true);
  EXPECT_FALSE(filling->IsLoaded());
  EXPECT_TRUE(message.empty());
  core_->Advance(0.5, true);
  EXPECT_TRUE(filling->IsLoaded());
  EXPECT_FALSE(failing->IsLoaded());
  EXPECT_EQ(message, "No fill");
  EXPECT_FALSE(core_->SetFill("popup", true));
}

}  // namespace
