/*
 * Looks up a route's speeds by index; the list may be short or empty, as an index past its end
 * gets cruiseSpeed.
 */
#include "level/AutopilotRoute.h"

namespace game {

float AutopilotRoute::GetSpeed(size_t index) const {
  return index < speeds.size() ? speeds[index] : cruiseSpeed;
}

void AutopilotRoute::Reflect(ClassBuilder<AutopilotRoute>& c) {
  c.Field("points", &AutopilotRoute::points)
      .Field("speeds", &AutopilotRoute::speeds)
      .Field("cruiseSpeed", &AutopilotRoute::cruiseSpeed);
}

COACHLINE_COMPONENT(AutopilotRoute);

}  // namespace game
