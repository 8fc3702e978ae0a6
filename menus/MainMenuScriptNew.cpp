/*
 * Drives the main menu by toggling three groups of objects (the buttons, the rate dialog and the
 * exit dialog) and by loading other scenes. Start puts the groups into their opening state, reads
 * the store links into links_ and counts the opening in the preferences, which decides whether the
 * rate dialog comes up. The button handlers then work on that state. Play goes through the loading
 * panel and a delayed coroutine, while Settings loads its scene at once.
 */
#include "menus/MainMenuScriptNew.h"

#include "ads/AdmobScript.h"
#include "ads/AdsController.h"
#include "state/ClickSound.h"
#include "state/PrefKeys.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {
namespace {

// Lets the handlers toggle objects the scene left unset: a null one is skipped.
void SetActive(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

}  // namespace

void MainMenuScriptNew::Start() {
  if (AdsController::instance != nullptr) AdsController::instance->ShowBannerTR();
  Time::SetTimeScale(1.0f);
  SetActive(RateUsDialog, false);
  SetActive(ExitDialog, false);
  SetActive(MainMenuButtons, true);
  // A file that cannot be read leaves the links empty, and StoreLinks::Open refuses an empty link,
  // so the rest of the menu works without it.
  links_ = StoreLinks::Read(StoreLinks::DefaultFile());

  // Every third opening asks for a rating, until the player gave one.
  const int openings = Preferences::GetInt(keys::kShowRateDialog, 1);
  const int rated = Preferences::GetInt(keys::kAlreadyRated, 0);
  // The count starts at 1, so openings 3, 6 and 9 prompt. This has to follow the SetActive calls
  // above, which would otherwise close the dialog again.
  if (openings % 3 == 0 && rated == 0) ShowRateDialog();
  // Saturating keeps the count from overflowing to a negative number.
  Preferences::SetInt(keys::kShowRateDialog, SaturatingAdd(openings, 1));
}

void MainMenuScriptNew::Update() {
  if (Input::GetKeyDown(Key::Escape)) ShowExitDialog();
  // This override replaces LoadingOverlay::Update, so the panel advances only through this call.
  AdvanceLoading();
}

void MainMenuScriptNew::PlayButtonClicked() {
  PlayClickSound();
  if (AdmobScript::instance != nullptr) AdmobScript::instance->HideBannerView();
  if (AdsController::instance != nullptr) AdsController::instance->ShowIntertestial();
  ShowLoading();
  // The coroutine keeps this scene up for kPlayDelay seconds, during which Update moves the
  // loading panel.
  StartCoroutine(wait());
}

Routine MainMenuScriptNew::wait() {
  co_await WaitForSeconds{kPlayDelay};
  SceneManager::LoadScene(scenes::kModeSelection);
}

void MainMenuScriptNew::ShowRateDialog() {
  SetActive(RateUsDialog, true);
  SetActive(MainMenuButtons, false);
}

void MainMenuScriptNew::LikeButtonClicked() {
  // Saved before the store opens and whatever Open returns, so the press itself ends the automatic
  // prompts.
  Preferences::SetInt(keys::kAlreadyRated, 1);
  PlayClickSound();
  SetActive(RateUsDialog, false);
  SetActive(MainMenuButtons, true);
  StoreLinks::Open(links_.featured);
}

void MainMenuScriptNew::LaterButtonClicked() {
  PlayClickSound();
  SetActive(RateUsDialog, false);
  SetActive(MainMenuButtons, true);
}

void MainMenuScriptNew::QuitButtonClicked() {
  PlayClickSound();
  ShowExitDialog();
}

void MainMenuScriptNew::ShowExitDialog() {
  PlayClickSound();
  SetActive(MainMenuButtons, false);
  SetActive(ExitDialog, true);
}

void MainMenuScriptNew::YesButtonClicked() {
  PlayClickSound();
  Application::Quit();
}

void MainMenuScriptNew::SettingsButtonClicked() {
  PlayClickSound();
  SceneManager::LoadScene(scenes::kSettings);
}

void MainMenuScriptNew::NoButtonClicked() {
  PlayClickSound();
  SetActive(MainMenuButtons, true);
  SetActive(ExitDialog, false);
}

void MainMenuScriptNew::MoreAppsButtonClicked() {
  PlayClickSound();
  StoreLinks::Open(links_.developer);
}

void MainMenuScriptNew::NewGameButtonClicked() {
  PlayClickSound();
  StoreLinks::Open(links_.featured);
}

void MainMenuScriptNew::inhouseAdd() {
  PlayClickSound();
  StoreLinks::Open(links_.inhouse);
}

void MainMenuScriptNew::Reflect(ClassBuilder<MainMenuScriptNew>& c) {
  // Names the base so that the panel's fields, registered in LoadingOverlay::Reflect, belong to
  // this component too.
  c.Base<LoadingOverlay>()
      .COACHLINE_FIELD(MainMenuScriptNew, MainMenuButtons)
      .COACHLINE_FIELD(MainMenuScriptNew, RateUsDialog)
      .COACHLINE_FIELD(MainMenuScriptNew, ExitDialog)
      .COACHLINE_OP(MainMenuScriptNew, PlayButtonClicked)
      .COACHLINE_OP(MainMenuScriptNew, ShowRateDialog)
      .COACHLINE_OP(MainMenuScriptNew, LikeButtonClicked)
      .COACHLINE_OP(MainMenuScriptNew, LaterButtonClicked)
      .COACHLINE_OP(MainMenuScriptNew, QuitButtonClicked)
      .COACHLINE_OP(MainMenuScriptNew, ShowExitDialog)
      .COACHLINE_OP(MainMenuScriptNew, YesButtonClicked)
      .COACHLINE_OP(MainMenuScriptNew, NoButtonClicked)
      .COACHLINE_OP(MainMenuScriptNew, SettingsButtonClicked)
      .COACHLINE_OP(MainMenuScriptNew, MoreAppsButtonClicked)
      .COACHLINE_OP(MainMenuScriptNew, NewGameButtonClicked)
      .COACHLINE_OP(MainMenuScriptNew, inhouseAdd);
}

COACHLINE_COMPONENT(MainMenuScriptNew);

}  // namespace game
