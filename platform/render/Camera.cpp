#include "platform/render/Camera.h"

#include "platform/core/Engine.h"

#include <utility>
#include <vector>

namespace engine {

namespace {
// The cameras of the loaded scenes in scene order, looked up again only when components came
// or went: many components ask for the main camera every frame.
struct CameraList {
  std::vector<std::pair<const Scene*, uint64_t>> versions;
  std::vector<Camera*> cameras;
};

const std::vector<Camera*>& LoadedCameras() {
  static CameraList list;
  std::vector<std::pair<const Scene*, uint64_t>> versions;
  Engine::Get().ForEachScene([&](Scene& scene) { versions.emplace_back(&scene, scene.GetComponentsVersion()); });
  if (versions != list.versions) {
    list.versions = versions;
    list.cameras.clear();
    Engine::Get().ForEachScene([&](Scene& scene) {
      for (Component* c : scene.GetComponents()) {
        if (auto* camera = dynamic_cast<Camera*>(c)) list.cameras.push_back(camera);
      }
    });
  }
  return list.cameras;
}
}  // namespace

Camera* Camera::GetMain() {
  Camera* first = nullptr;
  for (Camera* camera : LoadedCameras()) {
    if (!camera->IsActiveAndEnabled()) continue;
    if (camera->GetGameObject()->CompareTag("MainCamera")) return camera;
    if (first == nullptr) first = camera;
  }
  return first;
}

void Camera::Reflect(ClassBuilder<Camera>& c) {
  c.COACHLINE_FIELD(Camera, fieldOfView)
      .Within(0.0, 179.0, /*lowOpen=*/true)  // degrees; the projection takes its tangent
      .COACHLINE_FIELD(Camera, nearClip)
      .Above(0.0)
      .COACHLINE_FIELD(Camera, farClip)
      .Above(0.0)
      .COACHLINE_FIELD(Camera, depth)
      .COACHLINE_FIELD(Camera, backgroundColor)
      .COACHLINE_FIELD(Camera, viewport)
      .COACHLINE_FIELD(Camera, clearColor);
}

COACHLINE_COMPONENT(Camera);

}  // namespace engine
