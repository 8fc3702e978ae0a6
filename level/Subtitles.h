#pragma once

#include <string>

#include "platform/core/EngineService.h"
#include "state/Game.h"

namespace game {

/// Captions for what the player hears, with the "Subtitles" setting on: a line such as
/// "[HORN]" or "OFFICER: ..." shows above the middle of the screen, between the door and stop
/// buttons below and the level's banner above, for a few seconds of real time (a paused game
/// keeps its caption readable). A new line replaces the one shown. One per engine.
class Subtitles : public engine::EngineService {
 public:
  explicit Subtitles(engine::Engine& engine) : engine_(engine) {}

  /// Real seconds a caption stays.
  static constexpr float kShowTime = 2.5f;

  /// Captions `line` when the player asked for subtitles; nothing otherwise.
  static void Say(const std::string& line, float seconds = kShowTime);
  /// The caption on screen now; empty when none.
  static std::string Current();

  void EndFrame(double unscaledTime) override;
  void AfterSceneUnload() override;

 private:
  void Show(const std::string& line, float seconds);

  engine::Engine& engine_;
  engine::Ref<engine::GameObject> panel_;
  engine::Ref<engine::Text> text_;
  std::string line_;
  double until_ = 0.0;
};

}  // namespace game
