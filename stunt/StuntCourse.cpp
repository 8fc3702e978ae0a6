/*
 * Looks up the main camera's vehicle camera afresh on each call, so callers must test for null;
 * releasing only clears its target.
 */
#include "stunt/StuntCourse.h"

#include "platform/vehicle/VehicleCameraController.h"

using namespace engine;

namespace game::stunt {

VehicleCameraController* MainVehicleCamera() {
  Camera* camera = Camera::GetMain();
  return camera != nullptr ? camera->GetGameObject()->GetComponent<VehicleCameraController>() : nullptr;
}

void ReleaseCamera() {
  if (VehicleCameraController* camera = MainVehicleCamera()) camera->target = nullptr;
}

}  // namespace game::stunt
