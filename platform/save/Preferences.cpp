#include "platform/save/Preferences.h"

#include "platform/core/Engine.h"
#include "platform/save/PreferenceStore.h"

namespace engine {
namespace {

// The store of one engine: the file named in its configuration, or memory only. Saved on the
// store's writer thread when a new scene has loaded and every few seconds while something
// changed; at the end the engine waits for the last write.
class PreferencesState : public EngineService {
 public:
  explicit PreferencesState(Engine& engine) : store(std::make_unique<PreferenceStore>()) {
    const auto& file = engine.GetConfig().prefsFile;
    // A stop signal during the load of a huge file ends the load (and the run) at once.
    if (!file.empty()) store->OpenFile(file, [&engine] { return engine.IsQuitRequested(); });
  }
  void BeforeSceneSwap() override { store->SaveInBackground(); }
  void EndFrame(double unscaledTime) override { store->Tick(unscaledTime); }
  void OnShutdown() override { store->FlushAtExit(); }

  std::unique_ptr<PreferenceStore> store;
};
COACHLINE_ENGINE_SERVICE(PreferencesState);

std::unique_ptr<PreferenceStore>& Installed() {
  if (auto* state = Engine::TryService<PreferencesState>()) return state->store;
  // Built on first use, so a static initialiser or a test without an engine may use it too.
  static std::unique_ptr<PreferenceStore> detached = std::make_unique<PreferenceStore>();
  return detached;
}

}  // namespace

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) {
  return Installed()->GetInt(key, defaultValue);
}
float Preferences::GetFloat(std::string_view key, float defaultValue) {
  return Installed()->GetFloat(key, defaultValue);
}
void Preferences::SetInt(std::string_view key, int32_t value) {
  Installed()->SetInt(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
  Installed()->SetFloat(key, value);
}
bool Preferences::HasKey(std::string_view key) {
  return Installed()->HasKey(key);
}
void Preferences::DeleteAll() {
  Installed()->DeleteAll();
}

PreferenceStore& Preferences::Store() {
  return *Installed();
}

void Preferences::Install(std::unique_ptr<PreferenceStore> store) {
  // Null means "back to memory only": Store() is never null.
  Installed() = store ? std::move(store) : std::make_unique<PreferenceStore>();
}

}  // namespace engine
