#include "state/LoadFailedNotice.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "state/ClickSound.h"
#include "state/PrefKeys.h"
#include "state/SceneCatalogue.h"

using namespace engine;

namespace game {
namespace {

constexpr const char* kNoticePrefab = "LoadFailedNotice";

/// The level number of a play scene ("Level12" is 12); 0 for any other scene.
int LevelNumberOf(const std::string& scene) {
  constexpr std::string_view kPrefix = "Level";
  if (scene.size() <= kPrefix.size() || scene.size() > kPrefix.size() + 9 || scene.rfind(kPrefix, 0) != 0) return 0;
  int number = 0;
  for (size_t i = kPrefix.size(); i < scene.size(); ++i) {
    if (scene[i] < '0' || scene[i] > '9') return 0;
    number = number * 10 + (scene[i] - '0');
  }
  return number;
}

/// Scenes that failed to load in this engine's life: never chosen as a landing screen again,
/// so two broken scenes cannot send the player back and forth.
std::set<std::string>& FailedScenes() {
  static std::set<std::string> failed;  // cleared with every new engine
  return failed;
}

LoadFailedNotice* FindNotice(Engine& engine) {
  for (const auto& root : engine.GetPersistentScene().GetRoots()) {
    if (root->GetName() != kNoticePrefab) continue;
    if (auto* notice = root->GetComponent<LoadFailedNotice>()) return notice;
  }
  GameObject* created = engine.Instantiate(kNoticePrefab, engine.GetPersistentScene());
  return created != nullptr ? created->GetComponent<LoadFailedNotice>() : nullptr;
}

}  // namespace

std::string LoadFailedNotice::MessageFor(const std::string& scene) {
  if (const int level = LevelNumberOf(scene); level > 0) {
    return "Level " + std::to_string(level) + " could not be opened.";
  }
  return "This screen could not be opened.";
}

std::string LoadFailedNotice::LandingFor(const std::string& failed, const std::string& current) {
  Engine& engine = Engine::Get();
  std::vector<std::string> candidates;
  const bool levelMode = Preferences::GetInt(keys::kSelectedMode, 0) == keys::kStuntMode;
  if (LevelNumberOf(failed) > 0 && levelMode) candidates.push_back(scenes::kLevelSelection);
  candidates.push_back(scenes::kMainMenu);
  // Last resort: a fresh copy of the screen the player is on (its loading overlay down again).
  if (!current.empty()) candidates.push_back(current);
  const auto& failedBefore = FailedScenes();
  for (const std::string& scene : candidates) {
    if (scene == failed || failedBefore.count(scene) != 0) continue;
    if (!std::filesystem::exists(engine.SceneFile(scene))) continue;
    return scene;
  }
  return {};
}

void LoadFailedNotice::OnLoadFailed(Engine& engine, const std::string& scene) {
  FailedScenes().insert(scene);
  const std::string landing = LandingFor(scene, SceneManager::GetActiveSceneName());
  // Whatever slowed or froze time on the way out (a paused level) does not follow the player.
  Time::SetTimeScale(1.0f);
  if (!landing.empty()) SceneManager::LoadScene(landing);
  if (LoadFailedNotice* notice = FindNotice(engine)) notice->Show(scene);
}

void LoadFailedNotice::Show(const std::string& scene) {
  if (message != nullptr) message->text = MessageFor(scene);
  if (dialog != nullptr) dialog->SetActive(true);
}

void LoadFailedNotice::Close() {
  PlayClickSound();
  if (dialog != nullptr) dialog->SetActive(false);
}

void LoadFailedNotice::Update() {
  // Escape (the device back key) always leaves the dialog, and only the dialog: the screen
  // under it (whose own Escape opens the exit dialog) does not see the press.
  if (dialog != nullptr && dialog->IsActiveSelf() && Input::TakeKeyDown(Key::Escape)) Close();
}

void LoadFailedNotice::Reflect(ClassBuilder<LoadFailedNotice>& c) {
  c.COACHLINE_FIELD(LoadFailedNotice, dialog)
      .COACHLINE_FIELD(LoadFailedNotice, message)
      .COACHLINE_OP(LoadFailedNotice, Close);
}

COACHLINE_COMPONENT(LoadFailedNotice);

namespace {
[[maybe_unused]] const bool kLoadFallbackInstalled = [] {
  Engine::AddCreatedHook([](Engine& engine) {
    FailedScenes().clear();
    engine.onLoadFailed = [&engine](const std::string& scene, const std::string&) {
      LoadFailedNotice::OnLoadFailed(engine, scene);
    };
  });
  return true;
}();
}  // namespace

}  // namespace game
