#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/Math.h"

namespace engine {

/// What the command line asked for.
struct AppOptions {
  bool headless = false;
  /// Automation script ("-" for standard input); empty for normal play.
  std::string script;
  /// Scene loaded first; empty for the first scene of the build.
  std::string scene;
  std::filesystem::path prefsFile;
  std::filesystem::path assetsDir;
  /// Frame time of every headless frame, in seconds.
  float dt = 1.0f / 60.0f;
  uint64_t seed = 0;
  Vec2 size{1280.0f, 720.0f};
  bool fullscreen = false;
  bool gles = false;
  bool vsync = true;
  /// A recorded run to play instead of the first scene (--replay); empty for none.
  std::filesystem::path replay;
};

class Automation;
class Engine;
struct EngineConfig;

/// The engine settings the command line asks for.
EngineConfig MakeEngineConfig(const AppOptions& options, bool headless);
/// Loads the scene the run starts with (--scene, else the first of the build); false, with a
/// message on standard error, when it cannot.
bool LoadFirstScene(Engine& engine, const AppOptions& options);
/// Starts the recorded run of --replay (with `quitAfterReplay` the game reports on standard
/// output and quits once it has played), or else loads the first scene; false, with a message
/// on standard error, when it cannot.
bool StartGame(Engine& engine, const AppOptions& options, bool quitAfterReplay);
/// Runs the --script file ("-": standard input); returns the exit code (2: unreadable).
int RunScriptFile(Automation& automation, const std::string& script);

/// Runs the game without a window; returns the process exit code.
int RunHeadless(const AppOptions& options);
/// Runs the game in a window; returns the process exit code.
int RunWindowed(const AppOptions& options);
/// Starts the game on the web page's canvas (emscripten build): the browser's animation frames
/// drive it after this returns 0; 1 or 2 with a message on standard error when it cannot start.
int RunWeb(const AppOptions& options);

}  // namespace engine
