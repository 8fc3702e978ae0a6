// The game in a window. Frames run with real frame times; the automation interface works
// here as it does headless.
#include <fstream>
#include <future>
#include <iostream>

#include "platform/App.h"
#include "platform/Automation.h"
#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/GameWindow.h"
#include "platform/RenderAssets.h"
#include "platform/SceneView.h"

namespace engine {

int RunWindowed(const AppOptions& options) {
  // The game starts before the window: the first scene loads, and its art is painted on other
  // threads while the window and its GL context open (which takes a good while by itself).
  EngineConfig config;
  config.assetsDir = options.assetsDir;
  config.prefsFile = options.prefsFile;
  config.seed = options.seed;
  config.screenSize = options.size;
  config.headless = false;
  Engine engine(config);
  const std::string first = !options.scene.empty()          ? options.scene
                            : engine.GetBuildList().empty() ? std::string()
                                                            : engine.GetBuildList().front();
  if (first.empty() || engine.LoadSceneNow(first)) {
    std::cerr << "coachline: cannot load the first scene '" << first << "'\n";
    return 2;
  }
  std::future<RenderAssets> art =
      std::async(std::launch::async, [&options, names = PictureNamesIn(LoadedScenes(engine))] {
        return PaintAssets(names, true, options.assetsDir, Font::DefaultFolder());
      });

  GameWindow window(options);
  std::string error;
  if (!window.Open(error)) {
    std::cerr << "coachline: " << error << "\n";
    return 1;
  }
  window.Adopt(art.get());
  window.Attach(engine);

  if (options.script.empty()) {
    window.Play();
    return 0;
  }
  Automation automation(
      engine, [&] { window.Step(); }, std::cout);
  if (options.script == "-") return automation.RunScript(std::cin);
  std::ifstream in(options.script);
  if (!in) {
    std::cerr << "coachline: cannot read script " << options.script << "\n";
    return 2;
  }
  return automation.RunScript(in);
}

}  // namespace engine
