/*
 * Plays the game without a window at a fixed frame time. It loads the first scene, then either
 * steps frames until the game asks to quit or lets an Automation script decide when to step. A
 * scene or script that cannot be opened gives 2; a script that runs gives its own exit code.
 */
#include <fstream>
#include <iostream>

#include "platform/App.h"
#include "platform/Automation.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

int RunHeadless(const AppOptions& options) {
  EngineConfig config;
  config.assetsDir = options.assetsDir;
  config.prefsFile = options.prefsFile;
  config.seed = options.seed;
  config.screenSize = options.size;
  config.headless = true;
  Engine engine(config);

  const std::string first = !options.scene.empty()       ? options.scene
                            : engine.GetBuildList().empty() ? std::string()
                                                            : engine.GetBuildList().front();
  // LoadSceneNow hands back an error, so a true value means the load failed.
  if (first.empty() || engine.LoadSceneNow(first)) {
    std::cerr << "coachline: cannot load the first scene '" << first << "'\n";
    return 2;
  }

  auto step = [&] { engine.Frame(options.dt); };
  if (options.script.empty()) {
    while (!engine.IsQuitRequested()) step();
    return 0;
  }
  Automation automation(engine, step, std::cout);
  if (options.script == "-") return automation.RunScript(std::cin);
  std::ifstream in(options.script);
  if (!in) {
    std::cerr << "coachline: cannot read script " << options.script << "\n";
    return 2;
  }
  return automation.RunScript(in);
}

}  // namespace engine
