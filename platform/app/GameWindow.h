#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/core/Math.h"
#include "platform/render/Display.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"

namespace engine {

class Engine;
class Scene;

/// The game's window (SDL2): a GL context and the renderer, the sound device, the mouse,
/// touches, keys and game controllers fed to the engine. Nothing of SDL shows here.
class GameWindow final : public Display {
 public:
  explicit GameWindow(const AppOptions& options);
  ~GameWindow() override;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  /// Opens the window, its GL context (ES 3.0 with `gles`, else 3.3 core), the renderer and the
  /// sound; false with a message when it cannot (no display, no GL).
  bool Open(std::string& error);
  /// The engine this window serves: its screen size, display, link opener.
  void Attach(Engine& engine);
  /// Hands art made ahead to the renderer.
  void Adopt(RenderAssets assets);
  Vec2 GetDrawableSize() const;
  Renderer& GetRenderer();

  /// One frame: input, the engine's frame with the real time since the last, sound, drawing, presenting.
  void Step();
  /// Plays until the game quits or the window is closed, paced by vsync (or the clock where
  /// vsync does not hold frames back).
  void Play();

  /// For the benchmark: draws `scenes` (or, when empty, only clears) and presents, waiting
  /// until the frame is really drawn.
  void DrawAndPresent(const std::vector<Scene*>& scenes);

  std::optional<std::string> Screenshot(const std::string& file, const std::function<void()>& stepFrame) override;

  /// For start-up comparisons: a bare SDL window of `size` with a GL (3.3 core) context,
  /// cleared (and with `triangle`, one flat triangle drawn) and presented `frames` times, with
  /// nothing of the game. Prints "presented" after the first.
  static int RunEmptyWindow(Vec2 size, int frames, bool triangle);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
