#include "platform/Preferences.h"

#include "platform/PreferenceStore.h"

namespace engine {
namespace {

// Built on first use, so a component's static initialiser may already read preferences.
std::unique_ptr<PreferenceStore>& Installed() {
  static std::unique_ptr<PreferenceStore> store = std::make_unique<PreferenceStore>();
  return store;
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
