// libFuzzer target: the scene loader on arbitrary scene-file text, with the game's real prefabs
// and component classes. Every input either builds a scene or fails with its one error; no
// crash, no sanitizer report, no runaway memory (libFuzzer's -rss_limit_mb).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace {

engine::Engine& FuzzEngine() {
  static std::unique_ptr<engine::Engine> engine = [] {
    engine::Log::SetEcho(false);
    engine::EngineConfig config;
    config.assetsDir = COACHLINE_ASSETS_DIR;
    return std::make_unique<engine::Engine>(config);
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& engine = FuzzEngine();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::SceneLoader loader(engine.GetConfig().assetsDir);
  engine::SceneLoadResult result = loader.LoadText(text, "fuzz.json", "Fuzz", -1);
  if (!result && result.error.empty()) __builtin_trap();  // a failure must say what was wrong
  engine::Log::Drain();
  return 0;
}
