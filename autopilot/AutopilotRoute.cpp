/*
 * Resolves the speed at each route point and reflects the route's fields.
 */
#include "autopilot/AutopilotRoute.h"

using namespace engine;

namespace game {

float AutopilotRoute::GetSpeed(size_t index) const {
  // With two speeds listed, point 2 gets cruiseSpeed, so it is no stop while that is positive.
  return index < speeds.size() ? speeds[index] : cruiseSpeed;
}

void AutopilotRoute::Reflect(ClassBuilder<AutopilotRoute>& c) {
  c.COACHLINE_FIELD(AutopilotRoute, points)
      .COACHLINE_FIELD(AutopilotRoute, speeds)
      .COACHLINE_FIELD(AutopilotRoute, cruiseSpeed);
}

COACHLINE_COMPONENT(AutopilotRoute);

}  // namespace game
