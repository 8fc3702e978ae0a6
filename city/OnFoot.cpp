#include "city/OnFoot.h"

#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/PrefKeys.h"

namespace game::onfoot {

int SelectedBus() {
  return Preferences::GetInt(keys::kSelectedBus, 1);
}

void SetKinematic(const std::vector<Rigidbody*>& bodies, bool kinematic) {
  for (Rigidbody* body : bodies) {
    if (body != nullptr) body->SetIsKinematic(kinematic);
  }
}

void FollowWithCamera(GameObject* target, bool followVelocity) {
  auto* camera = FindObjectOfType<VehicleCameraController>();
  if (camera == nullptr || target == nullptr) return;
  camera->target = &target->GetTransform();
  camera->followVelocity = followVelocity;
  for (GameObject* o = target; o != nullptr; o = o->GetParent()) {
    if (const auto* view = o->GetComponent<VehicleViewConfig>()) {
      camera->distance = view->viewDistance;
      camera->height = view->viewHeight;
      break;
    }
  }
}

void SetCameraVelocityFollow(bool followVelocity) {
  if (auto* camera = FindObjectOfType<VehicleCameraController>()) camera->followVelocity = followVelocity;
}

void SetActive(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

}  // namespace game::onfoot
