#include "city/OnFoot.h"

#include "level/CameraViewScript.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game::onfoot {

int SelectedBus() {
  return Preferences::GetInt(keys::kSelectedBus, 1);
}

void SetKinematic(const std::vector<Rigidbody*>& bodies, bool kinematic) {
  for (Rigidbody* body : bodies) {
    if (body != nullptr) body->SetIsKinematic(kinematic);
  }
}

namespace {

/// The scene's vehicle camera, switched off in some driving views; null when none.
VehicleCameraController* SceneCamera() {
  return FindObjectOfType<VehicleCameraController>();
}

// Searches upward from the point itself, and the nearest configuration wins. If no object up to
// the root has one, the camera keeps its present distance and height.
void TakeViewFrom(VehicleCameraController& camera, GameObject* point) {
  for (GameObject* o = point; o != nullptr; o = o->GetParent()) {
    if (const auto* view = o->GetComponent<VehicleViewConfig>()) {
      camera.distance = view->viewDistance;
      camera.height = view->viewHeight;
      return;
    }
  }
}

}  // namespace

void FollowWalker(GameObject* point) {
  VehicleCameraController* camera = SceneCamera();
  if (camera == nullptr || point == nullptr) return;
  if (auto* views = camera->GetGameObject()->GetComponent<CameraViewScript>()) views->Suspend();
  camera->target = &point->GetTransform();
  camera->followVelocity = false;
  // Stays put while he turns, so the stick means the same way from one frame to the next.
  camera->followWalker = true;
  TakeViewFrom(*camera, point);
}

void FollowBus(GameObject* point) {
  VehicleCameraController* camera = SceneCamera();
  if (camera == nullptr || point == nullptr) return;
  camera->target = &point->GetTransform();
  camera->followVelocity = true;
  camera->followWalker = false;
  if (auto* views = camera->GetGameObject()->GetComponent<CameraViewScript>()) {
    views->Resume();  // the chosen view, at the bus's own distance and height
  } else {
    TakeViewFrom(*camera, point);
  }
}

void SetCameraVelocityFollow(bool followVelocity) {
  if (auto* camera = FindObjectOfType<VehicleCameraController>()) camera->followVelocity = followVelocity;
}

// Accepts null so that missions can pass optional scene references without testing each one.
void SetActive(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

}  // namespace game::onfoot
