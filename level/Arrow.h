#pragma once

#include "state/Game.h"

namespace game {

/// A guide arrow drawn on a quad whose repeating texture scrolls along at `scrollSpeed`,
/// in game time (it stands still while the game is paused).
class Arrow : public Component {
 public:
  /// The quad carrying the arrow texture.
  Ref<GameObject> quad;
  /// Texture widths per second.
  float scrollSpeed = -0.5f;

  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<Arrow>& c);

 private:
  Ref<MeshRenderer> renderer_;
};

}  // namespace game
