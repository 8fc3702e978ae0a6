#pragma once

#include <string>
#include <vector>

#include "state/Game.h"

namespace game {

/// The test driver's script for the parts of a level played on foot, in order. A step is
/// "tap Type.Method" (tap the shown button bound to that operation; "A|B" takes whichever of
/// the two shows) or "walk N" (walk the current walker with the joystick through the points of
/// `walks[N]`, until their end or until the button of the next step shows).
class AutopilotOnFootRoute : public engine::Component {
 public:
  std::vector<std::string> steps;
  /// Walking paths in world space.
  std::vector<std::vector<engine::Vec3>> walks;

  static void Reflect(engine::ClassBuilder<AutopilotOnFootRoute>& c);
};

}  // namespace game
