#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat QuatFromEuler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qz = glm::angleAxis(r.z, kForward);
  return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // fmod can hand back 360 after rounding; keep the range half-open.
  return d >= 360.0f ? 0.0f : d;
}
}  // namespace

Vec3 EulerFromQuat(Quat q) {
  // Rotation matrix of qy * qx * qz; pull the angles back out of its entries.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]: element (row 1, col 2) is -sin(x).
  const float sinX = -m[2][1];
  float x, y, z;
  if (std::abs(sinX) > 0.99999f) {
    x = std::copysign(glm::half_pi<float>(), sinX);
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  } else {
    x = std::asin(std::clamp(sinX, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

int32_t SaturatingAdd(int32_t value, int64_t add) {
  constexpr int64_t kMin = INT32_MIN;
  constexpr int64_t kMax = INT32_MAX;
  // Past a quarter of the int64 range the sum itself could overflow: clamp the step first.
  add = std::clamp<int64_t>(add, 4 * kMin, 4 * kMax);
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + add, kMin, kMax));
}

bool Approximately(float a, float b) {
  const float scale = std::max({1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f});
  return std::abs(b - a) < scale * 8.0f;
}

float Clamp01(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

float Lerp(float from, float to, float t) {
  return from + (to - from) * Clamp01(t);
}

float DeltaAngle(float current, float target) {
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta <= -180.0f) delta += 360.0f;
  return delta;
}

float LerpAngle(float from, float to, float t) {
  return from + DeltaAngle(from, to) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

float AngleBetween(Vec2 a, Vec2 b) {
  const float lengths = glm::length(a) * glm::length(b);
  if (lengths < 1e-12f) return 0.0f;
  const float cosine = std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f);
  return glm::degrees(std::acos(cosine));
}

}  // namespace engine
