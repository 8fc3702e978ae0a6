// The game in a web page (the emscripten build). The page's canvas is the window: SDL's web
// backend gives the WebGL2 context (our OpenGL ES 3.0 path), the mouse, touches (one pointer per
// finger), keys, the browser's gamepads and Web Audio, which the browser lets start on the first
// touch or key. The browser's animation frames drive the frames after main has returned; the
// saved progress lives on an IndexedDB file system that the page mounts and that is copied back
// after every write. The automation interface is a JavaScript call: coachline.command(line).
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/app/App.h"
#include "platform/app/Automation.h"
#include "platform/app/GameWindow.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SceneView.h"
#include "platform/save/PreferenceStore.h"
#include "platform/save/Preferences.h"

// The page's side, in platform/app/web/library.js.
extern "C" {
/// Copies the in-memory file system's saved progress to IndexedDB (asynchronous, coalesced).
void coachline_sync_saves();
/// Asks the page to keep the screen on (true) or lets it sleep again (false).
void coachline_keep_screen_on(bool on);
/// Tells the page that the game runs (the loading bar goes).
void coachline_started();
/// Tells the page that the game could not start (the message went to standard error).
void coachline_failed();
/// Tells the page that the game has quit (the exit dialog), so it can say so.
void coachline_quit();
}

namespace engine {
namespace {

// What the page keeps for its whole life: frames run long after main has returned.
struct WebGame {
  explicit WebGame(const AppOptions& options)
      : engine(MakeEngineConfig(options, /*headless=*/false)), window(options) {}

  Engine engine;
  GameWindow window;
  std::ostringstream replies;
  std::unique_ptr<Automation> automation;
  std::string lastReply;
  bool screenKeptOn = false;
};

WebGame* game = nullptr;

void Shutdown() {
  emscripten_cancel_main_loop();
  // The page that says goodbye lets the screen sleep.
  if (game->screenKeptOn) coachline_keep_screen_on(false);
  // The engine's end writes the progress one last time (and so syncs it).
  delete game;
  game = nullptr;
  coachline_quit();
}

void AnimationFrame() {
  if (game == nullptr) return;
  if (game->engine.IsQuitRequested() || (game->automation && game->automation->IsQuitRequested())) {
    Shutdown();
    return;
  }
  game->window.Step();
  // As the desktop keeps its screen saver off, the page keeps the screen on.
  if (game->engine.GetScreenNeverSleeps() != game->screenKeptOn) {
    game->screenKeptOn = game->engine.GetScreenNeverSleeps();
    coachline_keep_screen_on(game->screenKeptOn);
  }
}

}  // namespace

int RunWeb(const AppOptions& requested) {
  AppOptions options = requested;
  options.gles = true;         // WebGL2 is OpenGL ES 3.0
  options.fullscreen = false;  // the page decides the canvas size
  game = new WebGame(options);
  if (!LoadFirstScene(game->engine, options)) {
    coachline_failed();
    return 2;
  }
  std::string error;
  if (!game->window.Open(error)) {
    std::cerr << "coachline: " << error << "\n";
    coachline_failed();
    return 1;
  }
  // One thread only: the pictures are painted here (no worker threads on this page).
  game->window.Adopt(
      PaintAssets(PictureNamesIn(LoadedScenes(game->engine)), true, options.assetsDir, Font::DefaultFolder()));
  game->window.Attach(game->engine);
  Preferences::Store().onWritten = [] { coachline_sync_saves(); };
  game->automation = std::make_unique<Automation>(
      game->engine, [] { game->window.Step(); }, game->replies);

  // 0 frames per second: the browser's animation frames (the display's refresh) pace the loop.
  emscripten_set_main_loop(AnimationFrame, 0, /*simulate_infinite_loop=*/false);
  coachline_started();
  Log::Info("running in the browser");
  return 0;
}

}  // namespace engine

/// The page is being hidden or left (another tab, the phone's home button, a closed tab): the
/// progress is written now rather than at the next autosave, and so copied to IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void coachline_page_hidden() {
  if (engine::game != nullptr) engine::Preferences::Store().Flush();
}

/// The automation interface for the page: runs one command line and returns its JSON reply
/// (the line the desktop game would print), or "" for a blank or comment line. The text stays
/// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* coachline_command(const char* line) {
  using engine::game;
  static std::string gone;
  if (game == nullptr || !game->automation) {
    // After the game has quit, every command is answered as the desktop game answers it then.
    const auto words = engine::Automation::SplitWords(line == nullptr ? "" : line);
    if (words.empty()) return "";
    engine::Json reply;
    reply["cmd"] = words.front();
    reply["ok"] = false;
    reply["error"] = "quit";
    gone = engine::Automation::FormatReply(reply);
    return gone.c_str();
  }
  game->replies.str({});
  game->automation->RunLine(line == nullptr ? "" : line);
  game->lastReply = game->replies.str();
  while (!game->lastReply.empty() && game->lastReply.back() == '\n') game->lastReply.pop_back();
  return game->lastReply.c_str();
}
