#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace adscreen {

/// A full-screen ad as a network hands it to the screen.
struct FullScreenAd {
  /// What covers the screen, as the automation reports it ("interstitial", "rewarded", a placement).
  std::string kind;
  /// Caption under the "Test ad" mark.
  std::string title;
  /// Length of the countdown, seconds of real time.
  float seconds = 5.0f;
  /// Seconds before the close button shows; 0 shows it from the start.
  float closableAfter = 0.0f;
  /// Caption of the close button before and after the countdown has run out.
  std::string closeLabel = "Close";
  std::string closeLabelAtEnd = "Close";
  /// Text before the seconds left, e.g. "Reward in" ("Ad ends in" when empty).
  std::string countdownLabel;
  /// Called once when the countdown reaches 0 (main thread).
  std::function<void()> onCountdownEnd;
  /// Called once when the ad is closed (main thread); `watched` is true when the countdown had
  /// run out.
  std::function<void(bool watched)> onClosed;
};

/// The screen of the simulated ad networks, kept across scene loads: banner strips and one
/// full-screen ad at a time, drawn over everything on the game's own UI (a canvas on top, so
/// the UI's hit test gives it the touches it covers and it scales with the screen).
///
/// While a full-screen ad shows, the game is covered as a phone covers it: its scaled time and
/// sound stand still (Engine::SetCovered), it reads no keys (Input::SetCaptured), and the
/// full-screen panel takes every touch. The close button, or Escape once the button shows,
/// closes it and everything returns as it was.
///
/// Main thread only.
class AdScreen : public engine::Component {
 public:
  /// The live engine's screen, made in the kept objects on first use; null without an engine.
  static AdScreen* Get();
  /// The live engine's screen if one was made; null otherwise.
  static AdScreen* Find();

  /// Covers the screen with `ad`; false (nothing changes) when another full-screen ad is up.
  bool Open(FullScreenAd ad);
  /// What covers the screen now, or nothing.
  std::optional<std::string> GetCovering() const;
  /// Closes the full-screen ad as its close button would (even before the button shows);
  /// returns what was closed, or nothing when none was up.
  std::optional<std::string> Close();
  /// Seconds left of the countdown of the ad that covers the screen; 0 when none.
  float GetSecondsLeft() const { return covering_ ? secondsLeft_ : 0.0f; }

  /// Shows, moves or hides banner strip `id` of size `size` (reference units) anchored at
  /// `anchor` (0..1 on both axes: 0, 1 is the top left). `onClick` runs on a tap on it.
  void SetBanner(int id, engine::Vec2 anchor, engine::Vec2 size, bool visible, std::function<void()> onClick = {});
  void RemoveBanner(int id);
  /// Banners drawn now, by id.
  bool IsBannerVisible(int id) const;

  void Update() override;
  void OnDestroy() override;

  /// Bound to the close button.
  void CloseButton();
  /// Bound to each banner strip; `id` is the banner's.
  void BannerClicked(int id);

  static void Reflect(engine::ClassBuilder<AdScreen>& c);

 private:
  void Build();
  void FinishCountdown();
  void ShowCloseButton(bool shown);
  void RefreshTexts();
  void Uncover();

  engine::Ref<engine::GameObject> fullScreen_;
  engine::Ref<engine::GameObject> banners_;
  engine::Ref<engine::GameObject> closeButton_;
  engine::Ref<engine::Text> title_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Text> closeText_;
  engine::Ref<engine::Image> progress_;
  std::map<int, engine::GameObject*> bannerStrips_;
  std::map<int, std::function<void()>> bannerClicks_;
  FullScreenAd ad_;
  bool covering_ = false;
  bool countdownDone_ = false;
  float secondsLeft_ = 0.0f;
  float shownFor_ = 0.0f;
};

}  // namespace adscreen
