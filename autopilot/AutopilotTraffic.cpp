#include "autopilot/AutopilotTraffic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "city/TrafficStop.h"
#include "platform/packages/pathfollower/PathFollower.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace game {

namespace {

constexpr float kClear = std::numeric_limits<float>::max();
// Room either side of the bus's sides that still counts as in its way, metres.
constexpr float kSideRoom = 0.6f;

Vec3 HalfSizeOf(const GameObject& object, Vec3 fallback) {
  if (const auto* box = object.GetComponent<BoxCollider>()) return box->GetSize() * 0.5f;
  return fallback;
}

/// The car's speed along its own nose, m/s.
float CarSpeed(const GameObject& car) {
  const auto* mover = car.GetComponent<PathFollower>();
  return mover != nullptr && mover->IsActiveAndEnabled() ? mover->GetCurrentSpeed() : 0.0f;
}

}  // namespace

float AutopilotTraffic::SpeedLimit(const GameObject& bus, float deceleration) {
  Scene* scene = Engine::Get().GetActiveScene();
  if (scene == nullptr) return kClear;
  const Transform& busTransform = bus.GetTransform();
  const Vec3 busHalf = HalfSizeOf(bus, Vec3{1.3f, 1.5f, 6.0f});
  const Vec3 busForward = busTransform.GetForward();
  float limit = kClear;
  for (TrafficStop* stop : scene->ComponentsOf<TrafficStop>()) {
    if (!stop->IsActiveAndEnabled()) continue;
    const GameObject& car = *stop->GetGameObject();
    const Transform& carTransform = car.GetTransform();
    const Vec3 carHalf = HalfSizeOf(car, Vec3{0.9f, 0.7f, 2.3f});
    // The nearest corner of the car's footprint inside the bus's lane ahead.
    float nearest = kClear;
    for (const float sx : {-1.0f, 1.0f}) {
      for (const float sz : {-1.0f, 1.0f}) {
        const Vec3 corner = carTransform.TransformPoint(Vec3{sx * carHalf.x, 0.0f, sz * carHalf.z});
        const Vec3 local = busTransform.InverseTransformPoint(corner);
        if (std::abs(local.x) > busHalf.x + kSideRoom || local.z < 0.0f) continue;
        nearest = std::min(nearest, local.z - busHalf.z);
      }
    }
    if (nearest > kLookAhead) continue;
    // A car driving on our way ahead opens the gap at its speed along our heading.
    const float away = std::max(0.0f, glm::dot(carTransform.GetForward(), busForward)) * CarSpeed(car);
    const float room = std::max(0.0f, nearest - kGap);
    limit = std::min(limit, away + std::sqrt(2.0f * deceleration * room));
  }
  return limit;
}

}  // namespace game
