#pragma once

#include "state/Game.h"

namespace engine {
class VehicleCameraController;
}  // namespace engine

/// What the stunt course's pieces share: the tags and names of the course's zones and the
/// vehicle camera on the main camera.
namespace game::stunt {

inline constexpr const char* kFinishTag = "stuntfinalposition";
inline constexpr const char* kFailTag = "stuntfail";
inline constexpr const char* kStuntTag = "stunt";
inline constexpr const char* kBarrierTag = "barrier";
inline constexpr const char* kBarriersTag = "barriers";
inline constexpr const char* kNitroTag = "nitro";
inline constexpr const char* kUntagged = "Untagged";
/// The finish gate's object whose box collider the finish switches off.
inline constexpr const char* kFailShowName = "stuntfailshow";

/// The vehicle camera on the main camera; null when the main camera has none.
engine::VehicleCameraController* MainVehicleCamera();
/// Stops the vehicle camera following the bus: it stays where it is.
void ReleaseCamera();

}  // namespace game::stunt
