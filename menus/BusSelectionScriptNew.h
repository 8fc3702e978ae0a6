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
  static inline Ref<BusSelectionScriptNew> instance;

  Ref<Text> cashText;
  Ref<GameObject> BuyButton;
  Ref<GameObject> Locked;
  /// Price of bus N at element N - 2 (bus 1 is free).
  std::vector<int> busPrices;
  Ref<Text> BusPriceText;
  Ref<GameObject> BuyDialog;
  Ref<GameObject> NotEnoughCashDialog;
  Ref<GameObject> RewardFailed;
  Ref<GameObject> RewardSuccess;
  Ref<GameObject> WatchVideo;
  Ref<GameObject> leftButton;
  Ref<GameObject> rightButton;
  Ref<GameObject> VideoButton;
  // The display model of bus N is BusN+4 (Bus5 shows bus 1, Bus20 bus 16).
  Ref<GameObject> Bus5;
  Ref<GameObject> Bus6;
  Ref<GameObject> Bus7;
  Ref<GameObject> Bus8;
  Ref<GameObject> Bus9;
  Ref<GameObject> Bus10;
  Ref<GameObject> Bus11;
  Ref<GameObject> Bus12;
  Ref<GameObject> Bus13;
  Ref<GameObject> Bus14;
  Ref<GameObject> Bus15;
  Ref<GameObject> Bus16;
  Ref<GameObject> Bus17;
  Ref<GameObject> Bus18;
  Ref<GameObject> Bus19;
  Ref<GameObject> Bus20;
  // The information panel of bus N is busInfoN+4, numbered like the models.
  Ref<GameObject> busInfo5;
  Ref<GameObject> busInfo6;
  Ref<GameObject> busInfo7;
  Ref<GameObject> busInfo8;
  Ref<GameObject> busInfo9;
  Ref<GameObject> busInfo10;
  Ref<GameObject> busInfo11;
  Ref<GameObject> busInfo12;
  Ref<GameObject> busInfo13;
  Ref<GameObject> busInfo14;
  Ref<GameObject> busInfo15;
  Ref<GameObject> busInfo16;
  Ref<GameObject> busInfo17;
  Ref<GameObject> busInfo18;
  Ref<GameObject> busInfo19;
  Ref<GameObject> busInfo20;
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
  GameObject* GetBusModel(int busNumber) const;
  GameObject* GetBusInfo(int busNumber) const;
  /// Writes bus `busNumber`'s figures on its information panel ("Speed", "Turn" and their
  /// bars), worked out from its display model's handling in the speed units chosen.
  void ShowFigures(int busNumber);
  /// The price of bus `busNumber` (2..16); 0 for bus 1 or a bus without a price.
  int GetPrice(int busNumber) const;

  static void Reflect(ClassBuilder<BusSelectionScriptNew>& c);

 private:
  /// The FREE COINS video's outcome: the reward paid and its panel, or the failure panel.
  void OnAdReward(AdReward::Outcome outcome);
  void ShowBus(int busNumber);
  Routine Waitforloadlevel();
  Routine WaitforLoadScene();
  Routine WaitforBack();
  Routine WaitforBack1();
};

}  // namespace game
