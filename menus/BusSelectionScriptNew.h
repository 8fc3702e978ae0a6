#pragma once

#include <vector>

#include "menus/LoadingOverlay.h"
#include "state/AdReward.h"

namespace game {

/// The bus garage: browse the 16 buses one at a time, buy them with the saved cash, earn cash
/// with a rewarded video, and pick the bus to drive. Ownership, cash and the chosen bus live
/// in the saved progress; nothing is kept in memory between visits.
class BusSelectionScriptNew : public LoadingOverlay {
 public:
  static constexpr int kBusCount = 16;
  /// Cash paid for a watched rewarded video.
  static constexpr int kVideoReward = 500;
  static constexpr float kSelectDelay = 1.0f;
  static constexpr float kPlayLoadDelay = 0.5f;
  static constexpr float kBackDelay = 2.5f;

  /// The garage on screen; null when none is open.
  static inline engine::Ref<BusSelectionScriptNew> instance;

  engine::Ref<engine::Text> cashText;
  engine::Ref<engine::GameObject> BuyButton;
  engine::Ref<engine::GameObject> Locked;
  /// Price of bus N at element N - 2 (bus 1 is free).
  std::vector<int> busPrices;
  engine::Ref<engine::Text> BusPriceText;
  engine::Ref<engine::GameObject> BuyDialog;
  engine::Ref<engine::GameObject> NotEnoughCashDialog;
  engine::Ref<engine::GameObject> RewardFailed;
  engine::Ref<engine::GameObject> RewardSuccess;
  engine::Ref<engine::GameObject> WatchVideo;
  engine::Ref<engine::GameObject> leftButton;
  engine::Ref<engine::GameObject> rightButton;
  engine::Ref<engine::GameObject> VideoButton;
  // The display model of bus N is BusN+4 (Bus5 shows bus 1, Bus20 bus 16).
  engine::Ref<engine::GameObject> Bus5;
  engine::Ref<engine::GameObject> Bus6;
  engine::Ref<engine::GameObject> Bus7;
  engine::Ref<engine::GameObject> Bus8;
  engine::Ref<engine::GameObject> Bus9;
  engine::Ref<engine::GameObject> Bus10;
  engine::Ref<engine::GameObject> Bus11;
  engine::Ref<engine::GameObject> Bus12;
  engine::Ref<engine::GameObject> Bus13;
  engine::Ref<engine::GameObject> Bus14;
  engine::Ref<engine::GameObject> Bus15;
  engine::Ref<engine::GameObject> Bus16;
  engine::Ref<engine::GameObject> Bus17;
  engine::Ref<engine::GameObject> Bus18;
  engine::Ref<engine::GameObject> Bus19;
  engine::Ref<engine::GameObject> Bus20;
  // The information panel of bus N is busInfoN+4, numbered like the models.
  engine::Ref<engine::GameObject> busInfo5;
  engine::Ref<engine::GameObject> busInfo6;
  engine::Ref<engine::GameObject> busInfo7;
  engine::Ref<engine::GameObject> busInfo8;
  engine::Ref<engine::GameObject> busInfo9;
  engine::Ref<engine::GameObject> busInfo10;
  engine::Ref<engine::GameObject> busInfo11;
  engine::Ref<engine::GameObject> busInfo12;
  engine::Ref<engine::GameObject> busInfo13;
  engine::Ref<engine::GameObject> busInfo14;
  engine::Ref<engine::GameObject> busInfo15;
  engine::Ref<engine::GameObject> busInfo16;
  engine::Ref<engine::GameObject> busInfo17;
  engine::Ref<engine::GameObject> busInfo18;
  engine::Ref<engine::GameObject> busInfo19;
  engine::Ref<engine::GameObject> busInfo20;
  /// "CurrentLevel" as read when a bus was selected.
  int currentlevel = 0;
  /// The bus on show, 1 to 16.
  int currentBus = 1;
  /// The ad network drawn for the last rewarded video: 1 or 2.
  int i = 0;

  ~BusSelectionScriptNew() override;

  void Awake() override;
  void Start() override;
  void Update() override;

  void LeftButtonClicked();
  void RightButtonClicked();
  void BuyButtonClicked();
  void YesButtonClickedBuyDialog();
  void NoButtonClickedBuyDialog();
  void OkButtonNotEnoughCash();
  void SelectButtonClicked();
  void BackButtonClicked();
  void WatchVideoClick();
  void showAdd();
  void VideoButtonClicked();
  void nextButtonClicked();
  void ShowAd();
  /// Pays the rewarded video's cash (as a video played to its end does).
  void GiveReward();
  void BusStatus(int busNumber);
  void ShowOwnedBus();
  void HideAllBuses();
  void HideAllInfo();
  void HideLockedButtons();
  void ShowLockedButtons();
  void loadGamaplay();

  /// The display model and the information panel of bus `busNumber` (1..16); null outside.
  engine::GameObject* GetBusModel(int busNumber) const;
  engine::GameObject* GetBusInfo(int busNumber) const;
  /// Writes bus `busNumber`'s figures on its information panel ("Speed", "Turn" and their
  /// bars), worked out from its display model's handling in the speed units chosen.
  void ShowFigures(int busNumber);
  /// The price of bus `busNumber` (2..16); 0 for bus 1 or a bus without a price.
  int GetPrice(int busNumber) const;

  static void Reflect(engine::ClassBuilder<BusSelectionScriptNew>& c);

 private:
  /// The FREE COINS video's outcome: the reward paid and its panel, or the failure panel.
  void OnAdReward(AdReward::Outcome outcome);
  void ShowBus(int busNumber);
  engine::Routine Waitforloadlevel();
  engine::Routine WaitforLoadScene();
  engine::Routine WaitforBack();
  engine::Routine WaitforBack1();
};

}  // namespace game
