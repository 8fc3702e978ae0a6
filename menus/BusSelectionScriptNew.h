#pragma once

#include <vector>

#include "menus/LoadingOverlay.h"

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
  static inline BusSelectionScriptNew* instance = nullptr;

  Text* cashText = nullptr;
  GameObject* BuyButton = nullptr;
  GameObject* Locked = nullptr;
  /// Price of bus N at element N - 2 (bus 1 is free).
  std::vector<int> busPrices;
  Text* BusPriceText = nullptr;
  GameObject* BuyDialog = nullptr;
  GameObject* NotEnoughCashDialog = nullptr;
  GameObject* RewardFailed = nullptr;
  GameObject* RewardSuccess = nullptr;
  GameObject* WatchVideo = nullptr;
  GameObject* leftButton = nullptr;
  GameObject* rightButton = nullptr;
  GameObject* VideoButton = nullptr;
  // The display model of bus N is BusN+4 (Bus5 shows bus 1, Bus20 bus 16).
  GameObject* Bus5 = nullptr;
  GameObject* Bus6 = nullptr;
  GameObject* Bus7 = nullptr;
  GameObject* Bus8 = nullptr;
  GameObject* Bus9 = nullptr;
  GameObject* Bus10 = nullptr;
  GameObject* Bus11 = nullptr;
  GameObject* Bus12 = nullptr;
  GameObject* Bus13 = nullptr;
  GameObject* Bus14 = nullptr;
  GameObject* Bus15 = nullptr;
  GameObject* Bus16 = nullptr;
  GameObject* Bus17 = nullptr;
  GameObject* Bus18 = nullptr;
  GameObject* Bus19 = nullptr;
  GameObject* Bus20 = nullptr;
  // The information panel of bus N is busInfoN+4, numbered like the models.
  GameObject* busInfo5 = nullptr;
  GameObject* busInfo6 = nullptr;
  GameObject* busInfo7 = nullptr;
  GameObject* busInfo8 = nullptr;
  GameObject* busInfo9 = nullptr;
  GameObject* busInfo10 = nullptr;
  GameObject* busInfo11 = nullptr;
  GameObject* busInfo12 = nullptr;
  GameObject* busInfo13 = nullptr;
  GameObject* busInfo14 = nullptr;
  GameObject* busInfo15 = nullptr;
  GameObject* busInfo16 = nullptr;
  GameObject* busInfo17 = nullptr;
  GameObject* busInfo18 = nullptr;
  GameObject* busInfo19 = nullptr;
  GameObject* busInfo20 = nullptr;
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
  /// Pays the rewarded video's cash; the ad managers call it on `instance`.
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
  /// The price of bus `busNumber` (2..16); 0 for bus 1 or a bus without a price.
  int GetPrice(int busNumber) const;

  static void Reflect(ClassBuilder<BusSelectionScriptNew>& c);

 private:
  void ShowBus(int busNumber);
  Routine Waitforloadlevel();
  Routine WaitforLoadScene();
  Routine WaitforBack();
  Routine WaitforBack1();
};

}  // namespace game
