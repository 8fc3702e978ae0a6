#pragma once

#include <string>

#include "state/Game.h"

namespace game {

/// A looping four-frame flame on an on-screen image (the nitro button's afterburner): the
/// image is hidden for one frame time, then shows `flame1` to `flame4`, one frame time each.
class FlameAnimation : public engine::Component {
 public:
  /// The four frames, by sprite name.
  std::string flame1 = "flame1";
  std::string flame2 = "flame2";
  std::string flame3 = "flame3";
  std::string flame4 = "flame4";
  /// The image that shows them; the animation idles while it is null.
  engine::Ref<engine::Image> Flame;
  /// Seconds of game time per frame; set when the component starts.
  float time = 0.03f;

  void Start() override;

  static void Reflect(engine::ClassBuilder<FlameAnimation>& c);

 private:
  engine::Routine Animate();
  void Show(const std::string& sprite);
};

}  // namespace game
