#pragma once

#include "state/Game.h"

namespace game {

/// The time of day a level is played at.
enum class LevelLook { Day = 0, LateAfternoon = 1, Night = 2 };

/// Sets a level's light when it starts, from its scene data: the sun's colour, height and
/// strength, the ambient light, the fog and the sky. At night the street lamps light up (every
/// lens flare on an object named "LampGlow") and so do the buses' headlights.
class LevelLighting : public engine::Component {
 public:
  int look = static_cast<int>(LevelLook::Day);

  void Start() override;

  static void Reflect(engine::ClassBuilder<LevelLighting>& c);

 private:
  void LightLamps();
  void LightHeadlights();
};

}  // namespace game
