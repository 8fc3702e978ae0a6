#include "autopilot/AutopilotOnFootRoute.h"

namespace game {

void AutopilotOnFootRoute::Reflect(ClassBuilder<AutopilotOnFootRoute>& c) {
  c.Field("steps", &AutopilotOnFootRoute::steps).Field("walks", &AutopilotOnFootRoute::walks);
}

COACHLINE_COMPONENT(AutopilotOnFootRoute);

}  // namespace game
