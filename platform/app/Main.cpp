// coachline: the game's entry point. Parses the command line and runs the game headless or
// in a window.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <CLI/CLI.hpp>

#include "platform/app/App.h"
#include "platform/app/Automation.h"
#include "platform/core/Engine.h"
#include "platform/save/PreferenceStore.h"

namespace {

bool ParseSize(const std::string& text, engine::Vec2& size) {
  unsigned width = 0, height = 0;
  char x = 0;
  if (std::sscanf(text.c_str(), "%u%c%u", &width, &x, &height) != 3 || (x != 'x' && x != 'X')) return false;
  if (width < 64 || height < 64 || width > 16384 || height > 16384) return false;
  size = engine::Vec2(static_cast<float>(width), static_cast<float>(height));
  return true;
}

// An installed game keeps its scenes in <prefix>/share/coachline/assets beside <prefix>/bin, so
// a package or a copied install tree finds them wherever it lives; a game in its build tree
// uses the source tree's.
std::filesystem::path DefaultAssetsDir() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed = self.parent_path().parent_path() / "share" / "coachline" / "assets";
    if (std::filesystem::is_directory(installed / "scenes", error)) return installed;
  }
  return COACHLINE_ASSETS_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  engine::AppOptions options;
  options.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::string prefs, size = "1280x720", assets = DefaultAssetsDir().string();
  bool noVsync = false;

  CLI::App app{"Coachline: drive a bus through the city and over stunt courses."};
  app.add_flag("--headless", options.headless, "No window, GL or audio device; everything else is the real game");
  app.add_option("--script", options.script, "Read automation commands from FILE ('-' = standard input)");
  app.add_option("--scene", options.scene, "Scene loaded first instead of the splash");
  app.add_option("--prefs", prefs, "File of the saved progress (default: the per-user data folder)");
  app.add_option("--dt", options.dt, "Frame time of one headless frame in seconds")->check(CLI::Range(0.0001, 1.0));
  app.add_option("--seed", options.seed, "Seed of the game's random numbers (default: from the clock)");
  app.add_option("--size", size, "Screen size WxH in pixels");
  app.add_option("--assets", assets, "Folder of the game's scenes and prefabs")
      ->type_name("DIR")
      ->capture_default_str();
  std::string replay;
  app.add_option("--replay", replay,
                 "Play a recorded run (runs/*.json beside the saved progress) again, with the progress it began "
                 "with and never touching the player's; headless, print how it ended as one JSON line and quit")
      ->type_name("FILE");
  app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (F11 toggles)");
  app.add_flag("--gles", options.gles, "Ask for an OpenGL ES 3.0 context");
  app.add_flag("--no-vsync", noVsync, "Do not wait for the display's refresh");
  app.footer("Automation commands, one per line of the --script file (each prints one JSON line):\n" +
             engine::Automation::UsageText());
  CLI11_PARSE(app, argc, argv);

  if (!ParseSize(size, options.size)) {
    std::cerr << "coachline: --size expects WxH, for example 1280x720\n";
    return 2;
  }
  options.vsync = !noVsync;
  options.assetsDir = assets;
  options.prefsFile = prefs.empty() ? engine::PreferenceStore::DefaultPath() : std::filesystem::path(prefs);
  options.replay = replay;
  // A replay starts from the progress it recorded, in memory: the player's own file is left alone.
  if (!options.replay.empty()) options.prefsFile.clear();
  // Ctrl+C or a shutdown ends the run like the exit dialog does: the progress is saved first.
  engine::Engine::QuitOnTerminationSignals();
  if (options.headless) return engine::RunHeadless(options);
#ifdef __EMSCRIPTEN__
  return engine::RunWeb(options);
#else
  return engine::RunWindowed(options);
#endif
}
