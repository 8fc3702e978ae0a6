/*
 * Runs the bus garage on saved preferences: cash, ownership and the chosen bus are read from there
 * when needed and written back at once. Awake subscribes to the rewarded video's outcome, Start
 * fills the information panels and shows bus 1, and the arrow clicks go through ShowBus, which
 * moves `currentBus` and then refreshes the lock, buy button and price. Buying goes through a
 * dialog whose Yes handler checks the cash again before it writes anything. Selecting an owned bus
 * saves it, shows the loading overlay and, after two short waits, loads the scene of the saved
 * mode.
 */
#include "menus/BusSelectionScriptNew.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ads/AdmobScript.h"
#include "ads/AdsController.h"
#include "ads/VexloAdsHelper.h"
#include "platform/vehicle/VehicleController.h"
#include "state/AdReward.h"
#include "state/ClickSound.h"
#include "state/GameSettings.h"
#include "state/PrefKeys.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {
namespace {

using Self = BusSelectionScriptNew;
using ObjectField = Ref<GameObject> Self::*;

// Element k belongs to bus k + 1, so the first entry is Bus5 for bus 1. GetBusModel and Reflect
// both index this table, so a changed order would show the wrong model and bind field names to the
// wrong members.
constexpr std::array<ObjectField, Self::kBusCount> kModels = {
    &Self::Bus5,  &Self::Bus6,  &Self::Bus7,  &Self::Bus8,  &Self::Bus9,  &Self::Bus10, &Self::Bus11, &Self::Bus12,
    &Self::Bus13, &Self::Bus14, &Self::Bus15, &Self::Bus16, &Self::Bus17, &Self::Bus18, &Self::Bus19, &Self::Bus20};
// Must keep the same order as kModels, since one bus number picks both the model and its panel.
constexpr std::array<ObjectField, Self::kBusCount> kInfos = {
    &Self::busInfo5,  &Self::busInfo6,  &Self::busInfo7,  &Self::busInfo8,  &Self::busInfo9,  &Self::busInfo10,
    &Self::busInfo11, &Self::busInfo12, &Self::busInfo13, &Self::busInfo14, &Self::busInfo15, &Self::busInfo16,
    &Self::busInfo17, &Self::busInfo18, &Self::busInfo19, &Self::busInfo20};

// Accepts null, so a scene may leave a field unset and callers need no check of their own.
void SetActive(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

void SetText(Text* label, const std::string& text) {
  if (label != nullptr) label->text = text;
}

// The bars' full lengths: a steady 120 km/h, and a turning circle of 10 m (none is empty below
// 40 m).
constexpr float kFullBarSpeed = 120.0f / 3.6f;
// A circle this tight or tighter fills the turning bar; kWidestCircle is where the computed share
// reaches zero.
constexpr float kTightestCircle = 10.0f;
constexpr float kWidestCircle = 40.0f;
constexpr float kKilometresPerHourPerMetrePerSecond = 3.6f;
constexpr float kMilesPerKilometre = 0.621371f;
constexpr float kFeetPerMetre = 3.28084f;

// Null when the panel has no child of that name or the child has no Text; SetText then skips it.
// The panel itself must not be null.
Text* PanelText(GameObject* panel, const char* name) {
  GameObject* child = panel->FindChild(name);
  return child != nullptr ? child->GetComponent<Text>() : nullptr;
}

// The share is held between 0.05 and 1, so the slowest or widest-turning bus still shows a sliver
// and a bus beyond the full-bar figures does not overfill. A missing bar is skipped.
void SetBar(GameObject* panel, const char* name, float share) {
  GameObject* child = panel->FindChild(name);
  if (auto* bar = child != nullptr ? child->GetComponent<Image>() : nullptr)
    bar->SetFillAmount(std::clamp(share, 0.05f, 1.0f));
}

// Bus 1 counts as owned whatever is saved; for the others a missing entry reads as 0, not owned.
bool IsOwned(int busNumber) {
  return busNumber == 1 || Preferences::GetInt(keys::BusStatus(busNumber), 0) == 1;
}

}  // namespace

// `instance` is cleared only while it still points here, so a garage that woke later keeps its own
// registration.
BusSelectionScriptNew::~BusSelectionScriptNew() {
  // Neither `instance` nor the ad reward may reach a garage that is gone.
  if (instance == this) instance = nullptr;
  AdReward::Unsubscribe(this);
}

void BusSelectionScriptNew::Awake() {
  instance = this;
  currentBus = 1;
  // The FREE COINS video pays this garage, or says that none could be shown.
  AdReward::Subscribe(this, [self = Ref<BusSelectionScriptNew>(this)](AdReward::Outcome outcome) {
    if (self != nullptr) self->OnAdReward(outcome);
  });
}

// On payment the cash is saved and its label rewritten before the success panel opens; when no
// video could be shown the cash stays untouched.
void BusSelectionScriptNew::OnAdReward(AdReward::Outcome outcome) {
  if (outcome == AdReward::Outcome::NotShown) {
    if (RewardFailed != nullptr) RewardFailed->SetActive(true);
    return;
  }
  GiveReward();
  if (RewardSuccess != nullptr) RewardSuccess->SetActive(true);
}

void BusSelectionScriptNew::Start() {
  Time::SetTimeScale(1.0f);
  // Buses 2 to 16 need 15 prices. A shorter list is only logged, because GetPrice answers 0 for a
  // missing entry.
  if (static_cast<int>(busPrices.size()) < kBusCount - 1) {
    Log::Error("BusSelectionScriptNew: busPrices holds " + std::to_string(busPrices.size()) +
               " prices; buses without a price show as free");
  }
  // Figures are written once per visit, so the speed units in force at this moment hold until the
  // garage is opened again, unless ShowFigures is called anew.
  for (int bus = 1; bus <= kBusCount; ++bus) ShowFigures(bus);
  HideAllBuses();
  HideAllInfo();
  SetActive(Bus5, true);
  SetActive(busInfo5, true);
  SetText(cashText, " " + std::to_string(Preferences::GetInt(keys::kUserCash, 0)));
}

void BusSelectionScriptNew::Update() {
  // The arrows never lead past either end.
  SetActive(leftButton, currentBus != 1);
  // Both arrows are worked out afresh from `currentBus` here, which is why ShowLockedButtons may
  // switch both on even at an end of the row.
  SetActive(rightButton, currentBus != kBusCount);
  // This Update replaces the overlay's own, so the loading display has to be advanced from here.
  AdvanceLoading();
}

GameObject* BusSelectionScriptNew::GetBusModel(int busNumber) const {
  // The range check guards the table access below; callers get null and SetActive ignores it.
  if (busNumber < 1 || busNumber > kBusCount) return nullptr;
  return this->*kModels[static_cast<size_t>(busNumber - 1)];
}

GameObject* BusSelectionScriptNew::GetBusInfo(int busNumber) const {
  if (busNumber < 1 || busNumber > kBusCount) return nullptr;
  return this->*kInfos[static_cast<size_t>(busNumber - 1)];
}

int BusSelectionScriptNew::GetPrice(int busNumber) const {
  // Bus 2 is element 0 and bus 16 element 14; bus 1 gives -1 and so falls to the free price.
  const int index = busNumber - 2;
  if (index < 0 || index >= static_cast<int>(busPrices.size())) return 0;
  return busPrices[static_cast<size_t>(index)];
}

void BusSelectionScriptNew::ShowFigures(int busNumber) {
  GameObject* panel = GetBusInfo(busNumber);
  GameObject* model = GetBusModel(busNumber);
  const auto* handling = model != nullptr ? model->GetComponent<VehicleController>() : nullptr;
  // Both are needed: the figures come from the model's VehicleController and are written to
  // children of the panel.
  if (panel == nullptr || handling == nullptr) {
    Log::ErrorOnce("BusSelectionScriptNew: bus " + std::to_string(busNumber) +
                   " has no display model with a VehicleController or no information panel; its figures stay as drawn");
    return;
  }
  // The setting is stored as a number; from 0.5 up it means miles and feet.
  const bool miles = GameSettings::Get(Setting::SpeedUnits) >= 0.5f;
  const float top = handling->SteadyTopSpeed();
  const float circle = handling->TurningCircle();
  // SteadyTopSpeed is taken as metres per second: 25 gives 90 km/h, or 55.9 and so "56 mph" after
  // rounding.
  const float speedShown = top * kKilometresPerHourPerMetrePerSecond * (miles ? kMilesPerKilometre : 1.0f);
  const float circleShown = circle * (miles ? kFeetPerMetre : 1.0f);
  SetText(PanelText(panel, "Speed"),
          "Top speed " + std::to_string(std::lround(speedShown)) + (miles ? " mph" : " km/h"));
  SetText(PanelText(panel, "Turn"),
          "Turning circle " + std::to_string(std::lround(circleShown)) + (miles ? " ft" : " m"));
  // The bars use the unconverted values, so they look the same in either unit: 25 m/s fills 0.75
  // of the speed bar.
  SetBar(panel, "SpeedBar", top / kFullBarSpeed);
  // Turned round so that a tighter circle gives a longer bar: 10 m gives 1, 25 m gives 0.5, and 40
  // m gives 0, which SetBar raises to 0.05.
  SetBar(panel, "TurnBar", (kWidestCircle - circle) / (kWidestCircle - kTightestCircle));
}

// Hides every model and panel first, so that just one of each is left on show. Callers must pass 1
// to 16: another number would show nothing yet still be stored in `currentBus`.
void BusSelectionScriptNew::ShowBus(int busNumber) {
  HideAllBuses();
  SetActive(GetBusModel(busNumber), true);
  HideAllInfo();
  SetActive(GetBusInfo(busNumber), true);
  currentBus = busNumber;
  BusStatus(currentBus);
}

void BusSelectionScriptNew::LeftButtonClicked() {
  PlayClickSound();
  // Update hides the arrow at this end, but a click that comes before it runs must not lead to bus
  // 0.
  if (currentBus <= 1) return;
  ShowBus(currentBus - 1);
}

void BusSelectionScriptNew::RightButtonClicked() {
  PlayClickSound();
  if (currentBus >= kBusCount) return;
  ShowBus(currentBus + 1);
}

// Sets the lock, buy button and price for a bus without changing which bus is on show. Bus 1
// returns early, as its ownership does not depend on a saved entry.
void BusSelectionScriptNew::BusStatus(int busNumber) {
  if (busNumber == 1) {
    ShowOwnedBus();
    return;
  }
  const int status = Preferences::GetInt(keys::BusStatus(busNumber), 0);
  if (status == 1) ShowOwnedBus();
  if (status == 0) {
    SetActive(Locked, true);
    SetActive(BuyButton, true);
    SetText(BusPriceText, std::to_string(GetPrice(busNumber)) + "coins");
  }
}

void BusSelectionScriptNew::ShowOwnedBus() {
  SetActive(Locked, false);
  SetActive(BuyButton, false);
  SetText(BusPriceText, "");
}

void BusSelectionScriptNew::HideAllBuses() {
  for (int bus = 1; bus <= kBusCount; ++bus) SetActive(GetBusModel(bus), false);
}

void BusSelectionScriptNew::HideAllInfo() {
  for (int bus = 1; bus <= kBusCount; ++bus) SetActive(GetBusInfo(bus), false);
}

// Clears the controls while a purchase dialog opens. ShowLockedButtons is the way back when
// nothing was bought.
void BusSelectionScriptNew::HideLockedButtons() {
  SetActive(BuyButton, false);
  SetActive(Locked, false);
  SetActive(leftButton, false);
  SetActive(rightButton, false);
}

// Puts the lock and buy button back without looking at ownership, so call it only while the bus on
// show is still unowned.
void BusSelectionScriptNew::ShowLockedButtons() {
  SetActive(BuyButton, true);
  SetActive(Locked, true);
  SetActive(leftButton, true);
  SetActive(rightButton, true);
}

// Only chooses and opens a dialog; no cash moves until Yes is clicked. SelectButtonClicked also
// comes here for a bus that is not owned.
void BusSelectionScriptNew::BuyButtonClicked() {
  PlayClickSound();
  const int cash = Preferences::GetInt(keys::kUserCash, 0);
  // Equal cash is enough.
  SetActive(cash < GetPrice(currentBus) ? NotEnoughCashDialog : BuyDialog, true);
  HideLockedButtons();
}

void BusSelectionScriptNew::YesButtonClickedBuyDialog() {
  PlayClickSound();
  SetActive(BuyDialog, false);
  // Cash and price are read again instead of being carried over from the moment the dialog opened.
  const int cash = Preferences::GetInt(keys::kUserCash, 0);
  const int price = GetPrice(currentBus);
  if (currentBus == 1 || cash < price) {
    // The dialog was opened for a bus the cash covers; should the bus on show have changed
    // under it, nothing is bought and the cash never goes below zero.
    SetActive(NotEnoughCashDialog, currentBus != 1);
    return;
  }
  // Only the arrows come back: the buy button and lock were hidden when the dialog opened and stay
  // so, as fits a bus now owned.
  SetActive(leftButton, true);
  SetActive(rightButton, true);
  Preferences::SetInt(keys::BusStatus(currentBus), 1);
  // With 1500 in cash and a price of 1200, 300 is saved and shown; a price equal to the cash
  // leaves 0.
  const int left = cash - price;
  Preferences::SetInt(keys::kUserCash, left);
  SetText(cashText, std::to_string(left));
}

void BusSelectionScriptNew::NoButtonClickedBuyDialog() {
  PlayClickSound();
  SetActive(BuyDialog, false);
  ShowLockedButtons();
}

void BusSelectionScriptNew::OkButtonNotEnoughCash() {
  PlayClickSound();
  SetActive(NotEnoughCashDialog, false);
  ShowLockedButtons();
}

void BusSelectionScriptNew::SelectButtonClicked() {
  PlayClickSound();
  if (AdmobScript::instance != nullptr) AdmobScript::instance->HideBannerView();
  // An unowned bus turns the click into a purchase request and must not reach the save below.
  if (!IsOwned(currentBus)) {
    BuyButtonClicked();
    return;
  }
  Preferences::SetInt(keys::kSelectedBus, currentBus);
  // Read now and kept in the member, because Waitforloadlevel needs it after the waits.
  currentlevel = Preferences::GetInt(keys::kCurrentLevel, 0);
  ShowLoading();
  // The method is named by a string, so renaming loadGamaplay means changing this too. Its
  // coroutine waits another 0.5 s on top of this 1 s.
  Invoke("loadGamaplay", kSelectDelay);
}

// Stunt mode loads the scene of `currentlevel`; city mode loads one fixed scene and ignores the
// level.
void BusSelectionScriptNew::loadGamaplay() {
  const int mode = Preferences::GetInt(keys::kSelectedMode, 0);
  if (mode == keys::kStuntMode) StartCoroutine(Waitforloadlevel());
  if (mode == keys::kCityMode) StartCoroutine(WaitforLoadScene());
}

Routine BusSelectionScriptNew::Waitforloadlevel() {
  co_await WaitForSeconds{kPlayLoadDelay};
  SceneManager::LoadSceneAsync(scenes::LevelScene(currentlevel));
}

Routine BusSelectionScriptNew::WaitforLoadScene() {
  co_await WaitForSeconds{kPlayLoadDelay};
  SceneManager::LoadSceneAsync(scenes::kCityStuntMode);
}

// Goes back to the screen before this one, which depends on the mode: level selection for stunt,
// mode selection for city. The 2.5 s wait starts after the interstitial is asked for.
void BusSelectionScriptNew::BackButtonClicked() {
  PlayClickSound();
  const int mode = Preferences::GetInt(keys::kSelectedMode, 0);
  ShowLoading();
  if (mode == keys::kStuntMode) {
    if (AdsController::instance != nullptr) AdsController::instance->ShowIntertestial();
    StartCoroutine(WaitforBack1());
  }
  if (mode == keys::kCityMode) {
    if (AdsController::instance != nullptr) AdsController::instance->ShowIntertestial();
    StartCoroutine(WaitforBack());
  }
}

Routine BusSelectionScriptNew::WaitforBack() {
  co_await WaitForSeconds{kBackDelay};
  SceneManager::LoadSceneAsync(scenes::kModeSelection);
}

Routine BusSelectionScriptNew::WaitforBack1() {
  co_await WaitForSeconds{kBackDelay};
  SceneManager::LoadSceneAsync(scenes::kLevelSelection);
}

void BusSelectionScriptNew::WatchVideoClick() {
  PlayClickSound();
  SetActive(WatchVideo, true);
}

// Only asks for the video. Payment comes later through OnAdReward, by the subscription made in
// Awake.
void BusSelectionScriptNew::showAdd() {
  PlayClickSound();
  SetActive(WatchVideo, false);
  // Either network, with equal odds.
  i = Application::RandomRange(1, 3);
  if (i == 2 && AdmobScript::instance != nullptr) AdmobScript::instance->ShowVideo();
  if (i == 1 && VexloAdsHelper::instance != nullptr) VexloAdsHelper::instance->ShowRewardedAd();
}

void BusSelectionScriptNew::VideoButtonClicked() {
  PlayClickSound();
}

void BusSelectionScriptNew::nextButtonClicked() {}

void BusSelectionScriptNew::ShowAd() {}

void BusSelectionScriptNew::GiveReward() {
  // The saturating add keeps a balance near the int maximum from wrapping round to a negative one;
  // 1200 simply becomes 1700.
  const int cash = SaturatingAdd(Preferences::GetInt(keys::kUserCash, 0), kVideoReward);
  Preferences::SetInt(keys::kUserCash, cash);
  SetText(cashText, std::to_string(cash));
}

void BusSelectionScriptNew::Reflect(ClassBuilder<BusSelectionScriptNew>& c) {
  c.Base<LoadingOverlay>()
      .COACHLINE_FIELD(Self, cashText)
      .COACHLINE_FIELD(Self, BuyButton)
      .COACHLINE_FIELD(Self, Locked)
      .COACHLINE_FIELD(Self, busPrices)
      .COACHLINE_FIELD(Self, BusPriceText)
      .COACHLINE_FIELD(Self, BuyDialog)
      .COACHLINE_FIELD(Self, NotEnoughCashDialog)
      .COACHLINE_FIELD(Self, RewardFailed)
      .COACHLINE_FIELD(Self, RewardSuccess)
      .COACHLINE_FIELD(Self, WatchVideo)
      .COACHLINE_FIELD(Self, leftButton)
      .COACHLINE_FIELD(Self, rightButton)
      .COACHLINE_FIELD(Self, VideoButton);
  // Bus 1 registers "Bus5" with element 0 and bus 16 "Bus20" with element 15. The offset of 4 must
  // match the order of kModels, or a name would reach another bus's model.
  for (int bus = 1; bus <= kBusCount; ++bus) {
    c.Field("Bus" + std::to_string(bus + 4), kModels[static_cast<size_t>(bus - 1)]);
  }
  // The panels follow the same numbering, from "busInfo5" to "busInfo20".
  for (int bus = 1; bus <= kBusCount; ++bus) {
    c.Field("busInfo" + std::to_string(bus + 4), kInfos[static_cast<size_t>(bus - 1)]);
  }
  c.COACHLINE_FIELD(Self, currentlevel)
      .COACHLINE_STATIC_FIELD(Self, instance)
      .COACHLINE_FIELD(Self, currentBus)
      .COACHLINE_FIELD(Self, i)
      .COACHLINE_OP(Self, LeftButtonClicked)
      .COACHLINE_OP(Self, RightButtonClicked)
      .COACHLINE_OP(Self, BuyButtonClicked)
      .COACHLINE_OP(Self, YesButtonClickedBuyDialog)
      .COACHLINE_OP(Self, NoButtonClickedBuyDialog)
      .COACHLINE_OP(Self, OkButtonNotEnoughCash)
      .COACHLINE_OP(Self, SelectButtonClicked)
      .COACHLINE_OP(Self, BackButtonClicked)
      .COACHLINE_OP(Self, WatchVideoClick)
      .COACHLINE_OP(Self, showAdd)
      .COACHLINE_OP(Self, VideoButtonClicked)
      .COACHLINE_OP(Self, nextButtonClicked)
      .COACHLINE_OP(Self, ShowAd)
      .COACHLINE_OP(Self, GiveReward)
      .COACHLINE_OP(Self, BusStatus)
      .COACHLINE_OP(Self, ShowOwnedBus)
      .COACHLINE_OP(Self, HideAllBuses)
      .COACHLINE_OP(Self, HideAllInfo)
      .COACHLINE_OP(Self, HideLockedButtons)
      .COACHLINE_OP(Self, ShowLockedButtons)
      .COACHLINE_OP(Self, loadGamaplay);
}

COACHLINE_COMPONENT(BusSelectionScriptNew);

}  // namespace game
