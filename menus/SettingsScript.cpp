/*
 * Shows and edits the settings and key bindings held by GameSettings and InputBindings; the screen
 * itself keeps only waitingFor_, the key slot awaiting a press, or -1. The handlers change the
 * stored values and then call Refresh, which rewrites the labels from them. RebindKey only starts
 * a wait: Update picks up the key in a later frame, binds it and saves. Leaving, resetting or
 * switching the page ends a wait.
 */
#include "menus/SettingsScript.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "platform/input/InputBindings.h"
#include "state/ClickSound.h"
#include "state/GameSettings.h"

using namespace engine;

namespace game {
namespace {

constexpr const char* kDefaultHint = "TAP A KEY TO CHANGE IT";

// Key::Count stands for an unbound slot and shows as "-". Other names are shortened, then put in
// capitals.
std::string KeyLabel(engine::Key key) {
  if (key == engine::Key::Count) return "-";
  std::string name(engine::KeyName(key));
  // Short enough for the key buttons.
  for (const auto& [side, letter] : {std::pair{"Left", "L-"}, std::pair{"Right", "R-"}}) {
    // At least four characters must follow the side: "LeftShift" becomes "L-Shift", while
    // "LeftAlt" and a bare "Left" stay whole.
    if (name.size() > std::string_view(side).size() + 3 && name.rfind(side, 0) == 0) {
      name = letter + name.substr(std::string_view(side).size());
    }
  }
  // "L-Control" keeps its first two characters and becomes "L-Ctrl".
  if (name == "L-Control" || name == "R-Control") name = name.substr(0, 2) + "Ctrl";
  // A digit key named like "Num7" is cut to "7"; the length test leaves longer names that start
  // with "Num" alone.
  if (name.size() == 4 && name.rfind("Num", 0) == 0) name = name.substr(3);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name;
}

bool ValidSetting(int setting) {
  return setting >= 0 && setting < kSettingCount;
}

}  // namespace

// Gives -1 for a row out of range, so the table is not read past its ends.
int SettingsScript::KeyRowAction(int row) {
  return row >= 0 && row < kKeyRowCount ? static_cast<int>(kRebindableActions[row]) : -1;
}

void SettingsScript::Start() {
  // Saved values someone else changed (another run, the automation) are in force here too.
  GameSettings::Load();
  Refresh();
}

void SettingsScript::Update() {
  if (waitingFor_ < 0) {
    if (Input::GetKeyDown(Key::Escape)) BackButtonClicked();
    return;
  }
  // Tested before the scan below, so Escape cancels the wait and is not bound; the return also
  // keeps it from leaving the screen in this frame.
  if (Input::GetKeyDown(Key::Escape)) {
    waitingFor_ = -1;
    Refresh();
    return;
  }
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const auto key = static_cast<Key>(k);
    // Reserved keys are passed over and the wait goes on. If several keys go down in one frame,
    // the first in enum order is taken.
    if (!Input::GetKeyDown(key) || engine::InputBindings::IsReservedKey(key)) continue;
    // Each row has two slots: code 5 is row 2, slot 1.
    const int row = waitingFor_ / 2, slot = waitingFor_ % 2;
    // Cleared before Refresh runs, which would otherwise show "..." instead of the new key.
    waitingFor_ = -1;
    if (engine::InputBindings::Rebind(kRebindableActions[row], slot, key)) {
      GameSettings::SaveKeyBindings();
      Refresh();
    } else if (hintText != nullptr) {
      hintText->text = KeyLabel(key) + " IS THE ONLY KEY OF ANOTHER ACTION";
    }
    return;
  }
}

void SettingsScript::Step(int setting, int direction) {
  PlayClickSound();
  // The index arrives as a plain int, so it is checked before the cast to Setting.
  if (!ValidSetting(setting)) return;
  const auto id = static_cast<Setting>(setting);
  const SettingInfo& info = GameSettings::Info(id);
  const float now = GameSettings::Get(id);
  // A switch holds 0 or 1, and 1 - now flips it whatever the direction; other settings move by one
  // step up or down.
  GameSettings::Set(id, info.isSwitch ? 1.0f - now : now + static_cast<float>(direction) * info.step);
  Refresh();
}

void SettingsScript::Decrease(int setting) {
  Step(setting, -1);
}

void SettingsScript::Increase(int setting) {
  Step(setting, 1);
}

void SettingsScript::RebindKey(int code) {
  PlayClickSound();
  // A code out of range changes nothing, and a wait already running goes on. A valid one moves the
  // wait to the new slot.
  if (code < 0 || code >= kKeyRowCount * engine::kKeySlots) return;
  waitingFor_ = code;
  Refresh();
}

void SettingsScript::ResetKeyBindings() {
  PlayClickSound();
  waitingFor_ = -1;
  engine::InputBindings::ResetKeys();
  GameSettings::SaveKeyBindings();
  Refresh();
}

void SettingsScript::TogglePage() {
  PlayClickSound();
  waitingFor_ = -1;
  // The player page decides which page is up. Without one this is false, so the keys page is
  // shown.
  const bool showPlayer = playerPage != nullptr && !playerPage->IsActiveSelf();
  if (playerPage != nullptr) playerPage->SetActive(showPlayer);
  if (keysPage != nullptr) keysPage->SetActive(!showPlayer);
  if (pageButtonText != nullptr) pageButtonText->text = showPlayer ? "KEYS" : "PLAYER OPTIONS";
  Refresh();
}

void SettingsScript::BackButtonClicked() {
  PlayClickSound();
  waitingFor_ = -1;
  if (!backScene.empty()) {
    SceneManager::LoadScene(backScene);
  } else {
    // Removes the whole object this component sits on, so the level underneath stays loaded.
    GameObject::Destroy(GetGameObject());
  }
}

void SettingsScript::Refresh() {
  // Bounded by both the setting count and the list's size, so a scene with fewer labels works;
  // null labels are skipped.
  for (int i = 0; i < kSettingCount && i < static_cast<int>(valueTexts.size()); ++i) {
    if (Text* text = valueTexts[static_cast<size_t>(i)]) text->text = GameSettings::Describe(static_cast<Setting>(i));
  }
  for (int i = 0; i < static_cast<int>(keyTexts.size()) && i < kKeyRowCount * engine::kKeySlots; ++i) {
    Text* text = keyTexts[static_cast<size_t>(i)];
    if (text == nullptr) continue;
    // Label 3 shows row 1, slot 1. With no wait, waitingFor_ is -1 and matches no label.
    text->text =
        i == waitingFor_ ? "..." : KeyLabel(engine::InputBindings::GetBoundKey(kRebindableActions[i / 2], i % 2));
  }
  if (hintText != nullptr) {
    hintText->text = waitingFor_ >= 0 ? "PRESS THE NEW KEY (ESCAPE CANCELS)" : kDefaultHint;
  }
}

void SettingsScript::Reflect(ClassBuilder<SettingsScript>& c) {
  c.COACHLINE_FIELD(SettingsScript, valueTexts)
      .COACHLINE_FIELD(SettingsScript, keyTexts)
      .COACHLINE_FIELD(SettingsScript, hintText)
      .COACHLINE_FIELD(SettingsScript, backScene)
      .COACHLINE_FIELD(SettingsScript, keysPage)
      .COACHLINE_FIELD(SettingsScript, playerPage)
      .COACHLINE_FIELD(SettingsScript, pageButtonText)
      .COACHLINE_OP(SettingsScript, Decrease)
      .COACHLINE_OP(SettingsScript, Increase)
      .COACHLINE_OP(SettingsScript, RebindKey)
      .COACHLINE_OP(SettingsScript, ResetKeyBindings)
      .COACHLINE_OP(SettingsScript, TogglePage)
      .COACHLINE_OP(SettingsScript, BackButtonClicked);
}

COACHLINE_COMPONENT(SettingsScript);

}  // namespace game
