/*
 * Shows one caption at a time on a panel that is built in the active scene when first needed. Say
 * is the way in and drops the line when the setting is off; Show fills the panel and sets a
 * deadline in unscaled time, and EndFrame hides the panel once that has passed.
 */
#include "level/Subtitles.h"

#include "state/GameSettings.h"

using namespace engine;

namespace game {

void Subtitles::Say(const std::string& line, float seconds) {
  if (!GameSettings::IsOn(Setting::Subtitles)) return;
  if (auto* subtitles = Engine::TryService<Subtitles>()) subtitles->Show(line, seconds);
}

std::string Subtitles::Current() {
  auto* subtitles = Engine::TryService<Subtitles>();
  return subtitles != nullptr ? subtitles->line_ : std::string();
}

void Subtitles::Show(const std::string& line, float seconds) {
  Scene* scene = engine_.GetActiveScene();
  if (scene == nullptr) return;
  // Built once and then reused: later captions only change the text and switch the panel on again.
  if (panel_ == nullptr) {
    GameObject* root = scene->CreateObject("Subtitles");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 40;  // over the HUD, under the settings panel
    root->AddComponent<RectTransform>();
    GameObject* panel = root->CreateChild("Panel");
    auto* rect = panel->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = Vec2(0.5f, 0.0f);
    rect->pivot = Vec2(0.5f, 0.0f);
    rect->anchoredPosition = Vec2(0.0f, 442.0f);
    rect->sizeDelta = Vec2(620.0f, 30.0f);  // clear of the map inset at the top left
    auto* back = panel->AddComponent<Image>();
    back->color = Color(0.0f, 0.0f, 0.0f, 0.8f);
    back->cornerRadius = 8.0f;
    back->raycastTarget = false;
    GameObject* label = panel->CreateChild("Line");
    auto* labelRect = label->AddComponent<RectTransform>();
    labelRect->anchorMin = Vec2(0.0f, 0.0f);
    labelRect->anchorMax = Vec2(1.0f, 1.0f);
    labelRect->sizeDelta = Vec2(-16.0f, 0.0f);
    auto* text = label->AddComponent<Text>();
    text->fontSize = 20.0f;
    text->bold = true;
    text->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    panel_ = panel;
    text_ = text;
  }
  line_ = line;
  text_->text = line;
  panel_->SetActive(true);
  // A new caption replaces the old deadline too: shown at 10.0 for 2.5 seconds, it goes at the
  // first frame end at or after 12.5.
  until_ = engine_.GetClock().unscaledTime + seconds;
}

void Subtitles::EndFrame(double unscaledTime) {
  if (line_.empty() || unscaledTime < until_) return;
  line_.clear();
  if (panel_ != nullptr) panel_->SetActive(false);
}

// The panel belonged to the scene that went, so the references are dropped and the next Show
// builds a new one.
void Subtitles::AfterSceneUnload() {
  line_.clear();
  panel_ = nullptr;
  text_ = nullptr;
}

COACHLINE_ENGINE_SERVICE(Subtitles);

}  // namespace game
