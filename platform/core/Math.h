#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
/// Linear RGBA, each channel 0 to 1.
using Color = glm::vec4;

// World axes: +x right, +y up, +z forward. A positive rotation about +y turns +z towards +x
// (clockwise seen from above); a positive rotation about +z turns +x towards +y
// (counter-clockwise on screen, which is what UI needles and wheels are written against).
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

/// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quat QuatFromEuler(Vec3 degrees);
/// Euler angles in degrees (each in [0, 360)) of a rotation, in the order of QuatFromEuler.
Vec3 EulerFromQuat(Quat rotation);

/// True when a and b differ by at most a small relative or absolute epsilon.
bool Approximately(float a, float b);
/// `value + add`, held at the ends of the int range instead of wrapping round (saved counters
/// and cash that a long-playing player can push to the limit).
int32_t SaturatingAdd(int32_t value, int64_t add);
float Clamp01(float value);
float Lerp(float from, float to, float t);
/// Shortest signed difference from `current` to `target`, in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// Interpolates angles in degrees along the shorter arc; t is clamped to 0..1.
float LerpAngle(float from, float to, float t);
/// Moves `current` towards `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
/// Unsigned angle between two vectors in degrees, 0..180; 0 when either is zero.
float AngleBetween(Vec2 a, Vec2 b);

}  // namespace engine
