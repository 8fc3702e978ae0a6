#pragma once

#include "state/Game.h"

namespace game {

/// Sizes a bus stop's bay to the bus in play: the bay's trigger volume (a box that counts the
/// bus in only while the whole bus stands inside it) becomes the bus's length and width plus a
/// little room, so the bus must stand in its place, whichever bus is driven. The bay's painted
/// marker stretches with it. Runs when the bay wakes, before any trigger event.
class BayFit : public engine::Component {
 public:
  /// Room in the bay's length beyond the bus's, metres (shared by front and back).
  float lengthRoom = 2.4f;
  /// Room in the bay's width beyond the bus's, metres (shared by both sides).
  float widthRoom = 1.2f;
  /// The painted marker, stretched by the same ratio as the volume; may be null.
  engine::Ref<engine::Transform> paint;

  void Awake() override;

  /// The bus the player drives in this scene: child "SelectedBus" − 1 of "Cars" (the first child
  /// when that one does not exist); null without a "Cars" object.
  static engine::GameObject* BusInPlay();
  /// The bus's own (solid) box: its full size in metres, scale applied; zero when it has none.
  static engine::Vec3 BusBox(const engine::GameObject& bus);

  static void Reflect(engine::ClassBuilder<BayFit>& c);
};

}  // namespace game
