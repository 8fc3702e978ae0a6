// The bus garage on its real scene: browsing, the lock and price of each bus, buying with the
// saved cash, selecting, the cash label and the rewarded-video dialogs.
#include <set>

#include "MenuFixture.h"
#include "menus/BusSelectionScriptNew.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace menus_test {
namespace {

// An "op:" target names a button by the script method it triggers, while the "Canvas/..." strings
// are paths in the scene. Tap takes both kinds and returns the path of whatever took the touch,
// which several tests below compare with the path they aimed at.
constexpr const char* kLeft = "op:BusSelectionScriptNew.LeftButtonClicked";
constexpr const char* kRight = "op:BusSelectionScriptNew.RightButtonClicked";
constexpr const char* kBuy = "op:BusSelectionScriptNew.BuyButtonClicked";
constexpr const char* kSelect = "op:BusSelectionScriptNew.SelectButtonClicked";
constexpr const char* kCash = "Canvas/Cash/cashText";
constexpr const char* kPrice = "Canvas/BusPriceText";

// Each test opens the garage, sets the stored cash or bus status through Preferences and plays
// through Tap. It then compares three things that have to agree: the stored values, what is active
// on the canvas, and the fields of the live script.
class GarageTest : public MenuFixture {
 protected:
  // Fetches the script anew on every call, because a garage opened earlier, or before a
  // StartEngine, is not the one now on screen. Call it before any helper that reads garage_.
  void OpenGarage() {
    Open("BusSelection");
    garage_ = game::BusSelectionScriptNew::instance;
    ASSERT_NE(garage_, nullptr);
  }
  /// Browses right from bus 1 to `bus`, a frame between presses as a player's taps have.
  void BrowseTo(int bus) {
    // Goes right only, so a bus at or left of the current one costs no press. `bus` must not
    // exceed 16: the right arrow stops there and the loop would not end.
    while (garage_->currentBus < bus) {
      Tap(kRight);
      Frames(1);
    }
  }
  // Bus 1 is free and has no entry, so the list starts at bus 2: bus 2 reads index 0 and bus 16
  // index 14. Never pass 1, as the index would wrap to a huge number.
  int Price(int bus) { return garage_->busPrices[static_cast<size_t>(bus - 2)]; }
  bool Shown(int bus) { return garage_->GetBusModel(bus)->IsActiveInHierarchy(); }
  bool InfoShown(int bus) { return garage_->GetBusInfo(bus)->IsActiveInHierarchy(); }
  // A locked bus shows both the marker and the buy button, so EXPECT_FALSE(LockShown()) already
  // passes when just one of them is gone.
  bool LockShown() { return IsActive("Canvas/Locked") && IsActive("Canvas/BuyButton"); }

  game::BusSelectionScriptNew* garage_ = nullptr;
};

TEST_F(GarageTest, FirstStartShowsBusOneOwnedAndEveryOtherBusLockedWithItsPrice) {
  OpenGarage();
  EXPECT_EQ(TextOf(kCash), " 0");
  EXPECT_FALSE(LockShown());
  EXPECT_EQ(TextOf(kPrice), "");
  for (int bus = 1; bus <= 16; ++bus) {
    SCOPED_TRACE("bus " + std::to_string(bus));
    BrowseTo(bus);
    // Checks all 16 models and panels at each stop, so one left on from an earlier bus is caught
    // as well as a missing one.
    for (int other = 1; other <= 16; ++other) {
      EXPECT_EQ(Shown(other), other == bus) << "model of bus " << other;
      EXPECT_EQ(InfoShown(other), other == bus) << "panel of bus " << other;
    }
    // Bus 1 is owned from the start, so the lock, price and refusal checks below do not apply to
    // it.
    if (bus == 1) continue;
    EXPECT_TRUE(LockShown());
    EXPECT_EQ(TextOf(kPrice), std::to_string(Price(bus)) + "coins");
    // With no cash every bus is out of reach, and nothing is written.
    Tap(kBuy);
    EXPECT_TRUE(IsActive("Canvas/NotEnoughCashDialog"));
    EXPECT_FALSE(IsActive("Canvas/BuyDialog"));
    Tap("op:BusSelectionScriptNew.OkButtonNotEnoughCash");
    EXPECT_FALSE(IsActive("Canvas/NotEnoughCashDialog"));
    EXPECT_TRUE(LockShown());
    // Pref gives -999 here for a key that nothing has stored, which tells "not written" apart from
    // a stored 0.
    EXPECT_EQ(Pref(game::keys::BusStatus(bus)), -999);
  }
  EXPECT_EQ(Pref("UserCash"), -999);
}

TEST_F(GarageTest, PricesRiseFromHundredsToTensOfThousands) {
  OpenGarage();
  // Fatal on purpose: Price(16) reads index 14, so the checks below need all 15 entries.
  ASSERT_EQ(garage_->busPrices.size(), 15u);
  EXPECT_GE(Price(2), 100);
  EXPECT_LT(Price(2), 1000);
  EXPECT_GE(Price(16), 10000);
  for (int bus = 3; bus <= 16; ++bus) EXPECT_GT(Price(bus), Price(bus - 1)) << bus;
}

TEST_F(GarageTest, CashDecidesBetweenThePurchaseAndTheNotEnoughCashDialog) {
  struct Case {
    int bus;
    int cashOverPrice;
    bool buys;
  };
  // Offsets 0 and -1 sit on either side of the limit: cash equal to the price buys and leaves 0,
  // one coin less is refused. With 250 over the price, 250 must remain.
  const Case cases[] = {{2, 0, true}, {2, -1, false}, {9, 0, true}, {9, 250, true}, {16, -1, false}, {16, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("bus " + std::to_string(c.bus) + ", cash price" + std::to_string(c.cashOverPrice));
    // Buses 2, 9 and 16 each come up twice, so every case needs a fresh start to find its bus
    // still locked.
    StartEngine();
    OpenGarage();
    const int cash = Price(c.bus) + c.cashOverPrice;
    // Price reads the open garage, so the cash can only be stored after opening. The buy button
    // therefore has to go by this amount and not by the cash at opening.
    engine::Preferences::SetInt("UserCash", cash);
    BrowseTo(c.bus);
    Tap(kBuy);
    EXPECT_EQ(IsActive("Canvas/BuyDialog"), c.buys);
    EXPECT_EQ(IsActive("Canvas/NotEnoughCashDialog"), !c.buys);
    if (!c.buys) continue;
    Tap("op:BusSelectionScriptNew.YesButtonClickedBuyDialog");
    Frames(1);
    EXPECT_FALSE(IsActive("Canvas/BuyDialog"));
    EXPECT_EQ(Pref(game::keys::BusStatus(c.bus)), 1);
    EXPECT_EQ(Pref("UserCash"), c.cashOverPrice);
    EXPECT_EQ(TextOf(kCash), std::to_string(c.cashOverPrice)) << "no leading blank after a purchase";
    EXPECT_FALSE(LockShown());
    EXPECT_EQ(TextOf(kPrice), std::to_string(Price(c.bus)) + "coins") << "caption stays until the bus is shown again";
    // Bus 16 has no right neighbour, so it is left and re-entered from the left; the others step
    // right and come back.
    EXPECT_EQ(Pref("SelectedBus"), -999) << "buying selects nothing";
    // Away and back: the bought bus shows as owned.
    Tap(c.bus == 16 ? kLeft : kRight);
    Frames(1);
    Tap(c.bus == 16 ? kRight : kLeft);
    EXPECT_EQ(TextOf(kPrice), "");
    EXPECT_FALSE(LockShown());
  }
}

TEST_F(GarageTest, NoLeavesThePurchaseUndoneAndTheLockShowing) {
  OpenGarage();
  // Has to cover the price of bus 5, or the purchase dialog with the "no" button would not open.
  engine::Preferences::SetInt("UserCash", 100000);
  BrowseTo(5);
  Tap(kBuy);
  Tap("op:BusSelectionScriptNew.NoButtonClickedBuyDialog");
  EXPECT_FALSE(IsActive("Canvas/BuyDialog"));
  EXPECT_TRUE(LockShown());
  EXPECT_EQ(Pref("UserCash"), 100000);
  EXPECT_EQ(Pref("Bus5Status"), -999);
}

TEST_F(GarageTest, OpenDialogTakesEveryTouchSoTheBusOnShowCannotChangeUnderIt) {
  OpenGarage();
  engine::Preferences::SetInt("UserCash", Price(2));
  BrowseTo(2);
  Tap(kBuy);
  Frames(1);
  // The arrows come back on the next frame, but the dialog lies over them.
  ASSERT_TRUE(IsActive("Canvas/rightButton"));
  for (const char* covered : {"Canvas/rightButton", "Canvas/leftButton", "Canvas/SelectButton", "Canvas/VideoButton"}) {
    SCOPED_TRACE(covered);
    // rfind with position 0 compares only the start of the string, so the dialog itself or any
    // child of it counts as taking the touch.
    EXPECT_EQ(Tap(covered).rfind("Canvas/BuyDialog", 0), 0u) << "the dialog takes the touch";
  }
  EXPECT_EQ(garage_->currentBus, 2);
  EXPECT_EQ(Pref("SelectedBus"), -999);
}

TEST_F(GarageTest, ConfirmingForABusTheCashDoesNotCoverBuysNothing) {
  // Should the bus on show change while the purchase dialog is up, the cash must not go below
  // zero: the confirmation turns into the not-enough-cash dialog.
  OpenGarage();
  engine::Preferences::SetInt("UserCash", Price(2));
  BrowseTo(2);
  Tap(kBuy);
  // Calls the method directly, since a tap on the arrow would land on the dialog. Bus 3 costs more
  // than bus 2, so the stored cash now falls short.
  Ok("call GarageLogic BusSelectionScriptNew RightButtonClicked");
  ASSERT_EQ(garage_->currentBus, 3);
  Tap("op:BusSelectionScriptNew.YesButtonClickedBuyDialog");
  EXPECT_EQ(Pref("UserCash"), Price(2));
  EXPECT_EQ(Pref("Bus3Status"), -999);
  EXPECT_TRUE(IsActive("Canvas/NotEnoughCashDialog"));
}

TEST_F(GarageTest, SelectTakesOnlyAnOwnedBusAndBusOneAlways) {
  struct Case {
    int bus;
    const char* statusKey;
    int status;
    int cash;
    bool selects;
    const char* dialog;
  };
  // Only status 1 makes bus 4 owned; 0 and 2 both refuse. A refusal goes on as a purchase attempt,
  // so the cash picks the dialog: 0 gives not-enough-cash, 50000 the purchase dialog. Bus 1
  // ignores its status.
  const Case cases[] = {
      {1, "Bus1Status", 0, 0, true, nullptr},
      {1, "Bus1Status", 7, 0, true, nullptr},
      {4, "Bus4Status", 1, 0, true, nullptr},
      {4, "Bus4Status", 0, 0, false, "Canvas/NotEnoughCashDialog"},
      {4, "Bus4Status", 2, 50000, false, "Canvas/BuyDialog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bus " + std::to_string(c.bus) + " " + c.statusKey + "=" + std::to_string(c.status));
    StartEngine();
    // No case uses bus 9, so finding 9 afterwards proves that a refused select left the stored
    // choice alone.
    engine::Preferences::SetInt("SelectedBus", 9);
    engine::Preferences::SetInt("SelectedMode", 1);
    engine::Preferences::SetInt("UserCash", c.cash);
    engine::Preferences::SetInt(c.statusKey, c.status);
    OpenGarage();
    BrowseTo(c.bus);
    // Counted after browsing, so that only the sounds of the select press are compared.
    const int clicks = Clicks();
    Tap(kSelect);
    EXPECT_EQ(Pref("SelectedBus"), c.selects ? c.bus : 9);
    EXPECT_EQ(garage_->check, c.selects);
    EXPECT_EQ(IsActive("Canvas/Loading"), c.selects);
    EXPECT_EQ(Clicks() - clicks, c.selects ? 1 : 2) << "a refused select also sounds as buy";
    if (c.dialog != nullptr) {
      EXPECT_TRUE(IsActive(c.dialog));
    }
    if (!c.selects) {
      // Selecting leaves the scene with a delay, so a wrongly started load would show only after
      // some frames.
      Frames(120);
      EXPECT_FALSE(GetEngine().IsLoadPending());
      EXPECT_EQ(ActiveScene(), "BusSelection");
    }
  }
}

TEST_F(GarageTest, ArrowsStopAtBothEnds) {
  OpenGarage();
  // The arrows are shown or hidden on a frame, not at the press, hence a frame before each look at
  // them.
  Frames(1);
  EXPECT_FALSE(IsActive("Canvas/leftButton"));
  EXPECT_TRUE(IsActive("Canvas/rightButton"));
  BrowseTo(16);
  EXPECT_TRUE(IsActive("Canvas/leftButton"));
  EXPECT_FALSE(IsActive("Canvas/rightButton"));
  EXPECT_TRUE(Shown(16));
  // A press past the end (through a script, the arrow is hidden) changes nothing.
  Ok("call GarageLogic BusSelectionScriptNew RightButtonClicked");
  Frames(1);
  EXPECT_EQ(garage_->currentBus, 16);
  EXPECT_TRUE(Shown(16));
  for (int bus = 15; bus >= 1; --bus) {
    Tap(kLeft);
    Frames(1);
  }
  EXPECT_EQ(garage_->currentBus, 1);
  EXPECT_FALSE(IsActive("Canvas/leftButton"));
  EXPECT_TRUE(IsActive("Canvas/rightButton"));
  Ok("call GarageLogic BusSelectionScriptNew LeftButtonClicked");
  EXPECT_EQ(garage_->currentBus, 1);
  EXPECT_TRUE(Shown(1));
}

TEST_F(GarageTest, OpensOnBusOneWhateverWasSelectedAndShowsTheCashWithALeadingBlank) {
  engine::Preferences::SetInt("SelectedBus", 7);
  engine::Preferences::SetInt("Bus7Status", 1);
  engine::Preferences::SetInt("UserCash", 1234);
  OpenGarage();
  EXPECT_EQ(garage_->currentBus, 1);
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(7));
  EXPECT_EQ(TextOf(kCash), " 1234");
  // The reward the ad managers pay through the live garage.
  game::BusSelectionScriptNew::instance->GiveReward();
  // The reward is 500: 1234 + 500 = 1734. Repainting the label after a payment also drops the
  // leading blank.
  EXPECT_EQ(Pref("UserCash"), 1734);
  EXPECT_EQ(TextOf(kCash), "1734");
}

TEST_F(GarageTest, WatchVideoDrawsEitherNetworkAndEveryDialogHasAClosingButton) {
  // The ad manager is made by the main menu and kept.
  Open("MainMenu");
  OpenGarage();
  std::set<int> draws;
  // Both values must turn up in the set. If they were equally likely, 24 presses would all agree
  // about once in 8 million runs (2 in 2^24).
  for (int press = 0; press < 24; ++press) {
    Tap("op:BusSelectionScriptNew.WatchVideoClick");
    ASSERT_TRUE(IsActive("Canvas/WatchVideo"));
    Tap("op:BusSelectionScriptNew.showAdd");
    EXPECT_FALSE(IsActive("Canvas/WatchVideo"));
    draws.insert(garage_->i);
    // No network has a video in this build: the failure panel shows and nothing is paid.
    ASSERT_TRUE(IsActive("Canvas/RewardFailed"));
    // Getting the same path back shows that nothing lies over the button.
    EXPECT_EQ(Tap("Canvas/RewardFailed/Panel/ButtonA"), "Canvas/RewardFailed/Panel/ButtonA");
    EXPECT_FALSE(IsActive("Canvas/RewardFailed"));
  }
  EXPECT_EQ(draws, (std::set<int>{1, 2}));
  EXPECT_EQ(Pref("UserCash"), -999);

  // Each dialog closes through its own buttons.
  struct Case {
    const char* dialog;
    const char* button;
  };
  const Case cases[] = {{"Canvas/WatchVideo", "Canvas/WatchVideo/Panel/ButtonB"},
                        {"Canvas/WatchVideo", "Canvas/WatchVideo/Panel/Close"},
                        {"Canvas/RewardSuccess", "Canvas/RewardSuccess/Panel/ButtonA"},
                        {"Canvas/RewardSuccess", "Canvas/RewardSuccess/Panel/Close"},
                        {"Canvas/RewardFailed", "Canvas/RewardFailed/Panel/Close"},
                        {"Canvas/BuyDialog", "Canvas/BuyDialog/Panel/ButtonB"},
                        {"Canvas/NotEnoughCashDialog", "Canvas/NotEnoughCashDialog/Panel/ButtonA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Switched on directly, because some dialogs, such as the reward success one, cannot be
    // reached by play without a video.
    Object(c.dialog)->SetActive(true);
    const int clicks = Clicks();
    EXPECT_EQ(Tap(c.button), c.button);
    EXPECT_FALSE(IsActive(c.dialog));
    EXPECT_GT(Clicks(), clicks);
  }
}

// Rewards are paid through `instance`, so after a scene change it must be null; a pointer left
// behind would lead to a destroyed garage.
TEST_F(GarageTest, InstanceNeverOutlivesItsGarage) {
  OpenGarage();
  Open("ModeSelection");
  EXPECT_EQ(game::BusSelectionScriptNew::instance, nullptr);
}

}  // namespace
}  // namespace menus_test
