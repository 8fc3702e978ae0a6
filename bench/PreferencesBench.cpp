// Saved-progress store costs: the per-step mailbox writes and reads, and one save to disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/save/PreferenceStore.h"
#include "platform/save/Preferences.h"

namespace engine {
namespace {

// A store holding what a player's progress looks like in a level: ~20 keys.
std::unique_ptr<PreferenceStore> MakePlayerStore() {
  auto store = std::make_unique<PreferenceStore>();
  store->SetInt("UserCash", 12500);
  for (int bus = 2; bus <= 12; ++bus) store->SetInt("Bus" + std::to_string(bus) + "Status", bus % 2);
  for (const char* key : {"SelectedBus", "SelectedMode", "CurrentLevel", "totalLevels", "Controls"}) {
    store->SetInt(key, 1);
  }
  store->SetFloat("BusSpeed", 0.0f);
  store->SetFloat("JoyStickValX", 0.0f);
  store->SetFloat("JoyStickValY", 0.0f);
  return store;
}

// What the vehicle controller does every physics step: a new speed under an existing key.
void BM_PreferencesSetFloat(benchmark::State& state) {
  Preferences::Install(MakePlayerStore());
  float speed = 0.0f;
  for (auto _ : state) {
    speed += 0.25f;
    Preferences::SetFloat("BusSpeed", speed);
  }
  benchmark::DoNotOptimize(Preferences::GetFloat("BusSpeed"));
  Preferences::Install(nullptr);
}
BENCHMARK(BM_PreferencesSetFloat);

void BM_PreferencesGetInt(benchmark::State& state) {
  Preferences::Install(MakePlayerStore());
  for (auto _ : state) benchmark::DoNotOptimize(Preferences::GetInt("totalLevels", 1));
  Preferences::Install(nullptr);
}
BENCHMARK(BM_PreferencesGetInt);

// One save as at a scene load: serialise, write, sync and rename. Mostly the disk's sync time.
void BM_PreferencesFlush(benchmark::State& state) {
  Log::SetEcho(false);
  const auto folder = std::filesystem::temp_directory_path() / ("coachline-bench-prefs-" + std::to_string(::getpid()));
  auto store = MakePlayerStore();
  store->OpenFile(folder / "preferences.json");
  int32_t cash = 0;
  for (auto _ : state) {
    store->SetInt("UserCash", ++cash);
    if (!store->Flush()) state.SkipWithError("the save failed");
  }
  store.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_PreferencesFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
