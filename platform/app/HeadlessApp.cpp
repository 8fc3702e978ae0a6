/*
 * Runs the game without a window: the options become an engine, which starts from a scene or a
 * recorded run and is then stepped with a fixed frame time. Frames are driven either by a plain
 * loop until the game quits or by an automation script. The results become the process exit code,
 * with 2 for a start or a script file that failed.
 */
#include <fstream>
#include <iostream>

#include "platform/app/App.h"
#include "platform/app/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

EngineConfig MakeEngineConfig(const AppOptions& options, bool headless) {
  EngineConfig config;
  config.assetsDir = options.assetsDir;
  config.prefsFile = options.prefsFile;
  config.seed = options.seed;
  config.screenSize = options.size;
  config.headless = headless;
  return config;
}

bool LoadFirstScene(Engine& engine, const AppOptions& options) {
  // The scene option wins over the build list's first entry; with neither, the name stays empty.
  const std::string first = !options.scene.empty()          ? options.scene
                            : engine.GetBuildList().empty() ? std::string()
                                                            : engine.GetBuildList().front();
  if (first.empty() || engine.LoadSceneNow(first)) {
    std::cerr << "coachline: cannot load the first scene '" << first << "'\n";
    return false;
  }
  return true;
}

bool StartGame(Engine& engine, const AppOptions& options, bool quitAfterReplay) {
  if (options.replay.empty()) return LoadFirstScene(engine, options);
  // `replay` is an optional hook, so an engine without one gives an error text; an empty optional
  // means the replay was started.
  std::optional<std::string> error =
      engine.replay ? engine.replay(options.replay, quitAfterReplay) : "this build cannot replay runs";
  if (error) std::cerr << "coachline: cannot replay " << options.replay.string() << ": " << *error << "\n";
  return !error;
}

// Returns 2 for an unreadable file, which keeps it apart from the 1 of a script with failed
// commands.
int RunScriptFile(Automation& automation, const std::string& script) {
  if (script == "-") return automation.RunScript(std::cin);
  std::ifstream in(script);
  if (!in) {
    std::cerr << "coachline: cannot read script " << script << "\n";
    return 2;
  }
  return automation.RunScript(in);
}

int RunHeadless(const AppOptions& options) {
  Engine engine(MakeEngineConfig(options, /*headless=*/true));
  // With a script, a replay does not quit at its end, so the remaining commands can still run.
  if (!StartGame(engine, options, /*quitAfterReplay=*/options.script.empty())) return 2;

  auto step = [&] { engine.Frame(options.dt); };
  if (options.script.empty()) {
    while (!engine.IsQuitRequested()) step();
    return engine.exitCode;
  }
  Automation automation(engine, step, std::cout);
  const int code = RunScriptFile(automation, options.script);
  // A script failure hides the game's own code: 1 from the script and 3 from the engine give 1.
  return code != 0 ? code : engine.exitCode;
}

}  // namespace engine
