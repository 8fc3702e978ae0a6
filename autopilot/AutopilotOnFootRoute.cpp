/*
 * Exposes the on-foot script's fields to reflection; the component only holds data, which
 * AutopilotOnFoot plays.
 */
#include "autopilot/AutopilotOnFootRoute.h"

using namespace engine;

namespace game {

void AutopilotOnFootRoute::Reflect(ClassBuilder<AutopilotOnFootRoute>& c) {
  c.COACHLINE_FIELD(AutopilotOnFootRoute, steps).COACHLINE_FIELD(AutopilotOnFootRoute, walks);
}

COACHLINE_COMPONENT(AutopilotOnFootRoute);

}  // namespace game
