/*
 * Shows test ads above the game from one object in the persistent scene: banner strips kept by id,
 * and a single full-screen panel with a countdown and a close button. Get finds that object or
 * creates it and has Build lay out its parts. Open covers the game and captures the input, Update
 * runs the countdown and reveals the close button, and Close uncovers the game before it tells the
 * ad's owner whether the countdown was completed. Owner callbacks may call back into this class,
 * so state is settled before they run.
 */
#include "platform/packages/adscreen/AdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace adscreen {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr const char* kObjectName = "AdScreen";
// Above every canvas of the game.
constexpr int kSortingOrder = 30000;
const Color kPanel{0.08f, 0.09f, 0.12f, 1.0f};
const Color kTrack{0.25f, 0.27f, 0.32f, 1.0f};
const Color kStrip{0.96f, 0.96f, 0.93f, 1.0f};
const Color kMark{0.98f, 0.76f, 0.18f, 1.0f};
const Color kInk{0.1f, 0.1f, 0.12f, 1.0f};
const Color kLight{0.95f, 0.95f, 0.95f, 1.0f};

// Equal minimum and maximum anchors pin an object of the given size to one point of its parent;
// anchors 0 to 1 with size 0 stretch it over the whole parent.
engine::RectTransform* Place(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

engine::Image* Paint(GameObject* o, Color color, float cornerRadius = 0.0f) {
  auto* image = o->AddComponent<engine::Image>();
  image->color = color;
  image->cornerRadius = cornerRadius;
  return image;
}

engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text, float fontSize, Color color,
                    Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* o = parent->CreateChild(name);
  Place(o, anchor, anchor, Vec2(0.5f), position, size);
  auto* label = o->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  return label;
}

}  // namespace

AdScreen* AdScreen::Find() {
  engine::Engine* live = engine::Engine::TryGet();
  if (live == nullptr) return nullptr;
  GameObject* root = live->GetPersistentScene().FindRoot(kObjectName);
  // A root that is already marked destroyed counts as absent, so Get builds a new screen and does
  // not hand out a dying one.
  return root != nullptr && !root->IsDestroyed() ? root->GetComponent<AdScreen>() : nullptr;
}

AdScreen* AdScreen::Get() {
  if (AdScreen* existing = Find()) return existing;
  engine::Engine* live = engine::Engine::TryGet();
  if (live == nullptr) return nullptr;
  GameObject* root = live->GetPersistentScene().CreateObject(kObjectName);
  auto* screen = root->AddComponent<AdScreen>();
  screen->Build();
  return screen;
}

void AdScreen::Build() {
  GameObject* root = GetGameObject();
  root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  Place(root, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
  // Banners get a parent of their own, created before the full-screen panel. Strips added later
  // therefore still lie below the panel.
  banners_ = root->CreateChild("Banners");
  Place(banners_, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));

  // The full-screen panel: a raycast target over the whole screen, so nothing under it is touched.
  fullScreen_ = root->CreateChild("FullScreen");
  Place(fullScreen_, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
  Paint(fullScreen_, kPanel);
  GameObject* mark = fullScreen_->CreateChild("TestAdMark");
  Place(mark, Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(24.0f, -24.0f), Vec2(150.0f, 44.0f));
  Paint(mark, kMark, 8.0f)->raycastTarget = false;
  Label(mark, "Text", "Test ad", 26.0f, kInk, Vec2(0.5f), Vec2(0.0f), Vec2(150.0f, 44.0f))->bold = true;
  title_ = Label(fullScreen_, "Title", "", 56.0f, kLight, Vec2(0.5f), Vec2(0.0f, 60.0f), Vec2(1000.0f, 80.0f));
  title_->bold = true;
  // How much of the ad has played, along the bottom as a video player shows it, with the time
  // left just above it.
  countdown_ = Label(fullScreen_, "Countdown", "", 36.0f, kLight, Vec2(0.5f, 0.0f), Vec2(0.0f, 100.0f),
                     Vec2(800.0f, 50.0f));
  GameObject* track = fullScreen_->CreateChild("Progress");
  Place(track, Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.5f), Vec2(0.0f, 60.0f), Vec2(1000.0f, 10.0f));
  Paint(track, kTrack, 5.0f)->raycastTarget = false;
  GameObject* bar = track->CreateChild("Bar");
  Place(bar, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
  progress_ = Paint(bar, kMark, 5.0f);
  progress_->raycastTarget = false;
  progress_->fillMethod = static_cast<int>(engine::Image::FillMethod::Horizontal);
  closeButton_ = fullScreen_->CreateChild("Close");
  Place(closeButton_, Vec2(1.0f), Vec2(1.0f), Vec2(1.0f), Vec2(-24.0f, -24.0f), Vec2(170.0f, 60.0f));
  Paint(closeButton_, kLight, 10.0f);
  auto* button = closeButton_->AddComponent<engine::Button>();
  button->onClick.target = root;
  button->onClick.type = "AdScreen";
  // Clicks are dispatched by name, so this string must match the operation registered in Reflect;
  // the same goes for "BannerClicked" in SetBanner.
  button->onClick.method = "CloseButton";
  closeText_ = Label(closeButton_, "Text", "Close", 30.0f, kInk, Vec2(0.5f), Vec2(0.0f), Vec2(170.0f, 60.0f));
  fullScreen_->SetActive(false);
}

// While an ad covers the game a second one is refused, and neither of its callbacks is run.
bool AdScreen::Open(FullScreenAd ad) {
  if (covering_) return false;
  ad_ = std::move(ad);
  covering_ = true;
  countdownDone_ = false;
  // A negative length becomes 0, which ends the countdown within Open itself.
  secondsLeft_ = std::max(ad_.seconds, 0.0f);
  shownFor_ = 0.0f;
  engine::Engine::Get().SetCovered(true);
  engine::Input::SetCaptured(true);
  // The panel stays last among the screen's children, over every banner.
  fullScreen_->SetActive(true);
  ShowCloseButton(ad_.closableAfter <= 0.0f);
  RefreshTexts();
  // This comes last because it runs onCountdownEnd, which may close the ad at once. Open returns
  // true even then.
  if (secondsLeft_ <= 0.0f) FinishCountdown();
  return true;
}

std::optional<std::string> AdScreen::GetCovering() const {
  if (!covering_) return std::nullopt;
  return ad_.kind;
}

std::optional<std::string> AdScreen::Close() {
  if (!covering_) return std::nullopt;
  FullScreenAd closed = std::move(ad_);
  // Read before onClosed runs, since an Open from that callback resets countdownDone_.
  const bool watched = countdownDone_;
  ad_ = {};
  // Uncovering must come before the callback: Open refuses while covering_ is set, and uncovering
  // afterwards would take down the ad just opened.
  Uncover();
  // Last: the network may open its next ad from here.
  if (closed.onClosed) closed.onClosed(watched);
  // The kind comes from the local copy, so it names the closed ad even if ad_ already holds the
  // next one.
  return closed.kind;
}

void AdScreen::Uncover() {
  covering_ = false;
  fullScreen_->SetActive(false);
  engine::Engine::Get().SetCovered(false);
  // Input keeps the capture until its next frame starts. If onClosed opens another ad straight
  // away, SetCaptured(true) cancels that pending release and no frame of keys reaches the game in
  // between.
  engine::Input::SetCaptured(false);
}

void AdScreen::CloseButton() {
  Close();
}

void AdScreen::Update() {
  if (!covering_) return;
  // Real time: the covered game's clock stands still.
  const float dt = engine::Time::UnscaledDeltaTime();
  shownFor_ += dt;
  if (!countdownDone_) {
    secondsLeft_ = std::max(secondsLeft_ - dt, 0.0f);
    if (secondsLeft_ <= 0.0f) FinishCountdown();
  }
  // The wait for the button runs apart from the countdown, and whichever ends first shows it. An
  // ad of 30 seconds closable after 5 gets it at 5; one of 3 seconds closable after 5 gets it at
  // 3.
  if (!closeButton_->IsActiveSelf() && shownFor_ >= ad_.closableAfter) ShowCloseButton(true);
  RefreshTexts();
  // covering_ is tested again because FinishCountdown may have led to a Close above. Escape works
  // only once the button is shown, and needs the read that ignores the capture, as GetKeyDown
  // reports nothing now.
  if (covering_ && closeButton_->IsActiveSelf() && engine::Input::GetKeyDownWhileCaptured(engine::Key::Escape)) Close();
}

// Runs once per ad, from Open for an ad without length or else from Update, which stops counting
// once countdownDone_ is set.
void AdScreen::FinishCountdown() {
  countdownDone_ = true;
  secondsLeft_ = 0.0f;
  ShowCloseButton(true);
  RefreshTexts();
  // The callback is copied out first, because a Close from inside it moves ad_ away while it is
  // still running.
  if (auto ended = ad_.onCountdownEnd) ended();
}

void AdScreen::ShowCloseButton(bool shown) {
  closeButton_->SetActive(shown);
}

void AdScreen::RefreshTexts() {
  title_->text = ad_.title;
  if (countdownDone_) {
    countdown_->text = "Thanks for watching";
  } else {
    const std::string label = ad_.countdownLabel.empty() ? "Ad ends in" : ad_.countdownLabel;
    // Whole seconds, rounded up; never past what an int holds, whatever the ad was given.
    const double whole = std::min(std::ceil(static_cast<double>(secondsLeft_)), 1e9);
    // With 4.2 seconds left this reads "Ad ends in 5 s", so 0 is not shown while time remains.
    countdown_->text = label + " " + std::to_string(static_cast<long long>(whole)) + " s";
  }
  closeText_->text = countdownDone_ ? ad_.closeLabelAtEnd : ad_.closeLabel;
  // The bar shows the part played: 12 of 30 seconds left gives 0.6. An ad without length shows a
  // full bar, which also avoids dividing by zero.
  progress_->SetFillAmount(ad_.seconds > 0.0f ? 1.0f - secondsLeft_ / ad_.seconds : 1.0f);
}

// The first call for an id builds the strip; later calls move, resize, show or hide the same one.
// The click handler is replaced each time, so passing an empty one makes clicks do nothing.
void AdScreen::SetBanner(int id, Vec2 anchor, Vec2 size, bool visible, std::function<void()> onClick) {
  GameObject*& strip = bannerStrips_[id];
  if (strip == nullptr) {
    strip = banners_->CreateChild("Banner" + std::to_string(id));
    Place(strip, anchor, anchor, anchor, Vec2(0.0f), size);
    Paint(strip, kStrip, 4.0f);
    auto* button = strip->AddComponent<engine::Button>();
    button->onClick.target = GetGameObject();
    button->onClick.type = "AdScreen";
    button->onClick.method = "BannerClicked";
    button->onClick.arg = engine::Value(id);
    GameObject* mark = strip->CreateChild("TestAdMark");
    Place(mark, Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(6.0f, 0.0f), Vec2(90.0f, 38.0f));
    Paint(mark, kMark, 6.0f)->raycastTarget = false;
    Label(mark, "Text", "Test ad", 20.0f, kInk, Vec2(0.5f), Vec2(0.0f), Vec2(90.0f, 38.0f))->bold = true;
    Label(strip, "Caption", "Coachline test banner 320x50", 17.0f, kInk, Vec2(0.5f), Vec2(45.0f, 0.0f),
          Vec2(220.0f, 40.0f));
  }
  auto* rt = strip->GetComponent<engine::RectTransform>();
  // Using the anchor as the pivot too keeps the strip inside its parent: anchor (0.5, 0) puts its
  // bottom middle on the parent's bottom middle.
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->sizeDelta = size;
  bannerClicks_[id] = std::move(onClick);
  strip->SetActive(visible);
}

// An unknown id is ignored. Strip and handler go together, so a later SetBanner with this id
// starts afresh.
void AdScreen::RemoveBanner(int id) {
  auto it = bannerStrips_.find(id);
  if (it == bannerStrips_.end()) return;
  GameObject::Destroy(it->second);
  bannerStrips_.erase(it);
  bannerClicks_.erase(id);
}

// A banner hidden behind the full-screen panel still counts as visible, since Open leaves the
// banners active.
bool AdScreen::IsBannerVisible(int id) const {
  auto it = bannerStrips_.find(id);
  return it != bannerStrips_.end() && it->second->IsActiveInHierarchy();
}

// The id is the argument SetBanner stored in the strip's button. A click for a banner that is gone
// or has no handler is dropped.
void AdScreen::BannerClicked(int id) {
  auto it = bannerClicks_.find(id);
  if (it != bannerClicks_.end() && it->second) {
    auto click = it->second;  // the handler may move or remove the banner
    click();
  }
}

void AdScreen::OnDestroy() {
  if (covering_) {
    if (auto* live = engine::Engine::TryGet()) live->SetCovered(false);
  }
  covering_ = false;
}

// Makes the two click handlers callable by the names that the buttons carry.
void AdScreen::Reflect(engine::ClassBuilder<AdScreen>& c) {
  c.Op("CloseButton", &AdScreen::CloseButton).Op("BannerClicked", &AdScreen::BannerClicked);
}

COACHLINE_COMPONENT(AdScreen);

}  // namespace adscreen
