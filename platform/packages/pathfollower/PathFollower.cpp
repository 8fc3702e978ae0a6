#include "platform/packages/pathfollower/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {

void PathFollower::Pause() {
  paused_ = true;
  currentSpeed_ = 0.0f;
  moving_ = false;
}

void PathFollower::Resume() {
  paused_ = false;
}

int PathFollower::GetPointCount() const {
  return static_cast<int>(waypoints.empty() ? points.size() : waypoints.size());
}

Vec3 PathFollower::GetPoint(int index) const {
  if (index < 0 || index >= GetPointCount()) return GetTransform().GetPosition();
  if (waypoints.empty()) return points[static_cast<size_t>(index)];
  const Transform* waypoint = waypoints[static_cast<size_t>(index)];
  return waypoint != nullptr ? waypoint->GetPosition() : GetTransform().GetPosition();
}

void PathFollower::OnDisable() {
  currentSpeed_ = 0.0f;
  moving_ = false;
}

void PathFollower::Update() {
  const int count = GetPointCount();
  moving_ = false;
  if (paused_ || finished_ || count == 0 || !(speed > 0.0f)) return;
  Transform& transform = GetTransform();
  Vec3 position = transform.GetPosition();
  const float dt = Time::DeltaTime();
  currentSpeed_ = acceleration > 0.0f ? std::min(speed, currentSpeed_ + acceleration * dt) : speed;
  moving_ = dt > 0.0f;
  float budget = currentSpeed_ * dt;
  Vec3 heading{0.0f};
  // Spend the frame's distance across as many points as it reaches, so a fast mover or a long
  // frame never overshoots a corner. A round of a looping path with every point in one place
  // spends nothing, so the number of points passed is bounded too.
  for (int passed = 0; budget > 0.0f && passed <= count; ++passed) {
    const Vec3 goal = GetPoint(target_);
    const Vec3 toGoal = goal - position;
    const float distance = glm::length(toGoal);
    if (distance > budget) {
      heading = toGoal / distance;
      position += heading * budget;
      budget = 0.0f;
      break;
    }
    if (distance > 1e-6f) heading = toGoal / distance;
    position = goal;
    budget -= distance;
    if (target_ + 1 < count) {
      ++target_;
    } else if (loop) {
      target_ = 0;
    } else {
      finished_ = true;
      break;
    }
  }
  transform.SetPosition(position);
  if (faceDirection) {
    const Vec2 flat{heading.x, heading.z};
    if (glm::length(flat) > 1e-4f) {
      // A rotation about +y turns +z towards +x: the heading's angle from +z towards +x.
      const float yaw = glm::degrees(std::atan2(flat.x, flat.y));
      transform.SetRotation(QuatFromEuler(Vec3{0.0f, yaw, 0.0f}));
    }
  }
}

void PathFollower::Reflect(ClassBuilder<PathFollower>& c) {
  c.COACHLINE_FIELD(PathFollower, waypoints)
      .COACHLINE_FIELD(PathFollower, points)
      .COACHLINE_FIELD(PathFollower, speed)
      .COACHLINE_FIELD(PathFollower, loop)
      .COACHLINE_FIELD(PathFollower, faceDirection)
      .COACHLINE_FIELD(PathFollower, acceleration)
      .COACHLINE_OP(PathFollower, Pause)
      .COACHLINE_OP(PathFollower, Resume);
}

COACHLINE_COMPONENT(PathFollower);

}  // namespace engine
