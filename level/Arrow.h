#pragma once

#include "state/Game.h"

namespace game {

/// A guide arrow drawn on a quad whose repeating texture scrolls along at `scrollSpeed`,
/// in game time (it stands still while the game is paused).
class Arrow : public engine::Component {
 public:
  /// The quad carrying the arrow texture.
  engine::Ref<engine::GameObject> quad;
  /// Texture widths per second.
  float scrollSpeed = -0.5f;

  void Start() override;
  void Update() override;

  static void Reflect(engine::ClassBuilder<Arrow>& c);

 private:
  engine::Ref<engine::MeshRenderer> renderer_;
};

}  // namespace game
