#pragma once

#include <vector>

#include "state/Game.h"

namespace game {

/// Keeps the HUD's middle displays (the time bar at the top, the speedometer at the bottom)
/// clear of the buttons at the screen's sides when the HUD grows with the player's size setting
/// or the screen is narrow: a display that would overlap one is centred in the room between its
/// neighbours, or, when that is too narrow, moved away from its screen edge past them. At the
/// designed size on a wide screen nothing moves. The map (a camera's inset or the route map's
/// window) is kept clear too.
class HudLayout : public engine::Component {
 public:
  /// The displays that give way, in order.
  std::vector<engine::Ref<engine::RectTransform>> displays;
  /// What they must not cover: the buttons and the other displays.
  std::vector<engine::Ref<engine::RectTransform>> keepClear;
  /// Room left around a display, in reference units.
  float margin = 12.0f;

  void Start() override;
  void LateUpdate() override;

  static void Reflect(engine::ClassBuilder<HudLayout>& c);

 private:
  void Place(engine::RectTransform& display, engine::Vec2 designed);
  std::vector<engine::Vec2> designed_;                    // each display's own anchored position
  std::vector<engine::Ref<engine::Camera>> insets_;       // the small camera views drawn over the scene
  std::vector<engine::Ref<engine::RectTransform>> maps_;  // the route maps' windows
};

}  // namespace game
