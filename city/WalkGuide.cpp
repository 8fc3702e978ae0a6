/*
 * Keeps the guide on the line from walker to goal, measured on the ground plane: differences in
 * height affect neither distance nor direction, and the guide keeps its own height.
 */
#include "city/WalkGuide.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace game {

void WalkGuide::LateUpdate() {
  if (walker == nullptr || goal == nullptr) return;
  Transform& self = GetGameObject()->GetTransform();
  const Vec3 from = walker->GetPosition();
  const Vec3 to = goal->GetPosition();
  const Vec2 way{to.x - from.x, to.z - from.z};
  const float distance = std::sqrt(way.x * way.x + way.y * way.y);
  const bool arrived = distance <= arrivedWithin;
  // Only the children are switched, so this object stays active and the arrows return when the
  // walker moves off again.
  for (int i = 0; i < self.GetChildCount(); ++i) self.GetChild(i)->GetGameObject().SetActive(!arrived);
  if (arrived) return;
  // Never past the arrival circle: 4 m from the goal, the default lead of 3 is cut to 1.5. The
  // distance is above 0 here, so the divisions below are sound.
  const float ahead = std::min(lead, distance - arrivedWithin);
  self.SetPosition({from.x + way.x / distance * ahead, self.GetPosition().y, from.z + way.y / distance * ahead});
  // Turn about the vertical until the arrows' axis (+x) lies along the way to the goal.
  const float heading = std::atan2(way.x, way.y) * 57.2957795f;
  self.SetEulerAngles({0.0f, heading - 90.0f, 0.0f});
  const Vec3 right = self.GetRight();
  // A negative dot product means +x points away from the goal; the opposite quarter turn is used
  // then.
  if (right.x * way.x + right.z * way.y < 0.0f) self.SetEulerAngles({0.0f, heading + 90.0f, 0.0f});
}

void WalkGuide::Reflect(ClassBuilder<WalkGuide>& c) {
  c.COACHLINE_FIELD(WalkGuide, walker)
      .COACHLINE_FIELD(WalkGuide, goal)
      .COACHLINE_FIELD(WalkGuide, arrivedWithin)
      .Within(0.0, 1000.0)
      .COACHLINE_FIELD(WalkGuide, lead)
      .Within(0.0, 100.0);
}

COACHLINE_COMPONENT(WalkGuide);

}  // namespace game
