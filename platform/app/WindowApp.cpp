// The game in a window. Frames run with real frame times; the automation interface works
// here as it does headless.
#include <cstdlib>  // names the C library (__GLIBC__)
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <thread>

#include "platform/app/App.h"
#include "platform/app/Automation.h"
#include "platform/app/GameWindow.h"
#include "platform/core/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SceneView.h"

namespace engine {

int RunWindowed(const AppOptions& options) {
#ifdef __GLIBC__
  // One heap for every thread: the art painted on short-lived workers would otherwise stay in
  // their own arenas once freed, and the software GL's many threads would each start one.
  mallopt(M_ARENA_MAX, 1);
#endif
  // The game starts beside the window: the engine is made and the first scene loaded on another
  // thread, which then has its art painted on more, while this one opens the window and its GL
  // context (which takes a good while by itself).
  std::optional<Engine> engine;
  bool loaded = false;
  std::future<RenderAssets> art;
  std::thread starter([&] {
    engine.emplace(MakeEngineConfig(options, /*headless=*/false));
    // A replay in a window ends on its result, which stays on screen for the player.
    loaded = StartGame(*engine, options, /*quitAfterReplay=*/false);
    if (!loaded) return;
    art = std::async(std::launch::async, [&options, names = PictureNamesIn(LoadedScenes(*engine))] {
      return PaintAssets(names, true, options.assetsDir, Font::DefaultFolder());
    });
  });

  GameWindow window(options);
  std::string error;
  const bool opened = window.Open(error);
  starter.join();
  if (!loaded) return 2;
  if (!opened) {
    std::cerr << "coachline: " << error << "\n";
    return 1;
  }
  window.Adopt(art.get());
  window.Attach(*engine);

  if (options.script.empty()) {
    window.Play();
    return engine->exitCode;
  }
  Automation automation(
      *engine, [&] { window.Step(); }, std::cout);
  return RunScriptFile(automation, options.script);
}

}  // namespace engine
