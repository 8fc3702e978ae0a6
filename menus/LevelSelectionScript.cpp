/*
 * Shows the levels a page at a time and leads on to the garage or back to mode selection. Start
 * makes the highest open level the current one and opens its page; the arrows and keys then go
 * through ShowPage, which sets every button and lock marker again from the saved progress. A level
 * button overwrites the current level before the delayed load of the garage.
 */
#include "menus/LevelSelectionScript.h"

#include <algorithm>
#include <string>

#include "ads/AdsController.h"
#include "state/ClickSound.h"
#include "state/LevelList.h"
#include "state/PrefKeys.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {

void LevelSelectionScript::Start() {
  Time::SetTimeScale(1.0f);
  // Ten null entries first, so the loops below can index the list even when the scene has no
  // "Locks" object.
  locks.assign(kLevelCount, nullptr);
  const int open = Preferences::GetInt(keys::kTotalLevels, 1);
  selectedLevel = open - 1;
  // The highest open level is the current one whenever this screen is shown.
  Preferences::SetInt(keys::kCurrentLevel, open);

  if (GameObject* markers = GameObject::Find("Locks")) {
    for (int i = 0; i < kLevelCount; ++i) locks[static_cast<size_t>(i)] = markers->GetChild(i);
  }
  for (GameObject* lock : locks) {
    if (lock != nullptr) lock->SetActive(true);
  }
  // With 3 levels open, markers 0, 1 and 2 are hidden; the second limit stops at the first page's
  // ten.
  for (int i = 0; i < open && i < kLevelCount; ++i) {
    if (GameObject* lock = locks[static_cast<size_t>(i)]) lock->SetActive(false);
  }
  // 23 open levels give 22 / 10 = 2, the third page. The clamp sends a count past the last level
  // to the last page, and needs a manifest with at least one level.
  ShowPage((std::clamp(open, 1, LevelList::Current().lastLevel) - 1) / kLevelCount);
}

void LevelSelectionScript::Update() {
  LoadingOverlay::Update();
  // While `check` is set the page keys do nothing, though the overlay's Update above has already
  // run.
  if (check) return;
  if (Input::GetKeyDown(Key::Right)) NextPage();
  if (Input::GetKeyDown(Key::Left)) PreviousPage();
}

int LevelSelectionScript::PageCount() {
  // Rounds up, so a part-filled page counts: 50 levels give 5 pages, 51 give 6.
  return (LevelList::Current().lastLevel + kLevelCount - 1) / kLevelCount;
}

void LevelSelectionScript::ShowPage(int index) {
  const int pages = PageCount();
  page = std::clamp(index, 0, pages - 1);
  const int open = Preferences::GetInt(keys::kTotalLevels, 1);
  GameObject* buttons = GameObject::Find("Levels");
  GameObject* markers = GameObject::Find("Locks");
  // Button and marker of level N are child N - 1 of "Levels" and of "Locks".
  for (int level = 1; level <= LevelList::Current().lastLevel; ++level) {
    // Level 10 gives 9 / 10 = 0 and level 11 gives 1, so each page ends on a multiple of ten.
    const bool shown = (level - 1) / kLevelCount == page;
    if (buttons != nullptr) {
      if (GameObject* button = buttons->GetChild(level - 1)) button->SetActive(shown);
    }
    if (markers != nullptr) {
      // With 12 levels open, the second page shows markers for 13 to 20 only.
      if (GameObject* lock = markers->GetChild(level - 1)) lock->SetActive(shown && level > open);
    }
  }
  if (pageText != nullptr) pageText->text = std::to_string(page + 1) + " / " + std::to_string(pages);
  if (previousPageButton != nullptr) previousPageButton->SetActive(page > 0);
  if (nextPageButton != nullptr) nextPageButton->SetActive(page < pages - 1);
}

void LevelSelectionScript::NextPage() {
  // Checked before the sound, so a key press on the last page is silent.
  if (page >= PageCount() - 1) return;
  PlayClickSound();
  ShowPage(page + 1);
}

void LevelSelectionScript::PreviousPage() {
  if (page <= 0) return;
  PlayClickSound();
  ShowPage(page - 1);
}

void LevelSelectionScript::LevelButtonClicked(int level) {
  PlayClickSound();
  showAd();
  // The button's index is 0-based and the saved level 1-based: index 4 saves level 5.
  Preferences::SetInt(keys::kCurrentLevel, SaturatingAdd(level, 1));
  ShowLoading();
  StartCoroutine(WaitforBusSelection());
  Log::Info("Currentr Level is " + std::to_string(Preferences::GetInt(keys::kCurrentLevel, 0)));
}

void LevelSelectionScript::BackButtonClicked() {
  PlayClickSound();
  ShowLoading();
  StartCoroutine(WaitforBack());
}

void LevelSelectionScript::SelectButtonClicked() {
  PlayClickSound();
}

void LevelSelectionScript::showAd() {
  if (AdsController::instance != nullptr) AdsController::instance->ShowIntertestial();
}

// Leads to the garage without an ad or a new choice, so the saved current level stays as it is.
void LevelSelectionScript::LoadBusSelection() {
  StartCoroutine(WaitforBusSelection());
}

Routine LevelSelectionScript::WaitforBusSelection() {
  co_await WaitForSeconds{kLevelDelay};
  SceneManager::LoadSceneAsync(scenes::kBusSelection);
}

Routine LevelSelectionScript::WaitforBack() {
  co_await WaitForSeconds{kBackDelay};
  SceneManager::LoadSceneAsync(scenes::kModeSelection);
}

void LevelSelectionScript::Reflect(ClassBuilder<LevelSelectionScript>& c) {
  c.Base<LoadingOverlay>()
      .COACHLINE_FIELD(LevelSelectionScript, locks)
      .COACHLINE_FIELD(LevelSelectionScript, selectedLevel)
      .COACHLINE_FIELD(LevelSelectionScript, page)
      .COACHLINE_FIELD(LevelSelectionScript, pageText)
      .COACHLINE_FIELD(LevelSelectionScript, previousPageButton)
      .COACHLINE_FIELD(LevelSelectionScript, nextPageButton)
      .COACHLINE_OP(LevelSelectionScript, LevelButtonClicked)
      .COACHLINE_OP(LevelSelectionScript, BackButtonClicked)
      .COACHLINE_OP(LevelSelectionScript, SelectButtonClicked)
      .COACHLINE_OP(LevelSelectionScript, showAd)
      .COACHLINE_OP(LevelSelectionScript, LoadBusSelection)
      .COACHLINE_OP(LevelSelectionScript, ShowPage)
      .COACHLINE_OP(LevelSelectionScript, NextPage)
      .COACHLINE_OP(LevelSelectionScript, PreviousPage);
}

COACHLINE_COMPONENT(LevelSelectionScript);

}  // namespace game
