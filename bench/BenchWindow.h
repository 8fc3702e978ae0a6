// The window the drawing benchmarks run in: an engine drawing into a 1280x720 window without
// vsync, so a frame costs what its drawing costs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/app/GameWindow.h"
#include "platform/core/Engine.h"

namespace engine::bench {

inline constexpr Vec2 kWindowSize{1280.0f, 720.0f};

/// An engine over `assetsDir` (seeded with `seed`, not headless) with a window of kWindowSize attached.
/// When no window can be opened `IsOpen()` is false and `GetError()` says why; the engine then
/// has nothing to draw into.
class BenchWindow {
 public:
  explicit BenchWindow(const std::filesystem::path& assetsDir = COACHLINE_ASSETS_DIR, uint64_t seed = 7)
      : engine_(Config(assetsDir, seed)), window_(Options(assetsDir)) {
    open_ = window_.Open(error_);
    if (open_) window_.Attach(engine_);
  }

  Engine& GetEngine() { return engine_; }
  GameWindow& GetWindow() { return window_; }
  bool IsOpen() const { return open_; }
  const std::string& GetError() const { return error_; }

 private:
  static EngineConfig Config(const std::filesystem::path& assetsDir, uint64_t seed) {
    EngineConfig config;
    config.assetsDir = assetsDir;
    config.screenSize = kWindowSize;
    config.headless = false;
    config.seed = seed;
    return config;
  }
  static AppOptions Options(const std::filesystem::path& assetsDir) {
    AppOptions options;
    options.size = kWindowSize;
    options.vsync = false;
    options.assetsDir = assetsDir;
    return options;
  }

  // The window goes before the engine it draws.
  Engine engine_;
  GameWindow window_;
  std::string error_;
  bool open_ = false;
};

}  // namespace engine::bench
