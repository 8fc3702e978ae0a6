/*
 * Picks the main camera in one pass over the scenes. GetMain returns the first active and enabled
 * camera tagged MainCamera, or else the first active and enabled camera found; with neither it
 * returns null, which callers must expect.
 */
#include "platform/Camera.h"

#include "platform/Engine.h"

namespace engine {

Camera* Camera::GetMain() {
  Camera* first = nullptr;
  Camera* main = nullptr;
  Engine::Get().ForEachScene([&](Scene& scene) {
    for (Component* c : scene.GetComponents()) {
      auto* camera = dynamic_cast<Camera*>(c);
      if (camera == nullptr || !camera->IsActiveAndEnabled()) continue;
      if (first == nullptr) first = camera;
      if (main == nullptr && camera->GetGameObject()->CompareTag("MainCamera")) main = camera;
    }
  });
  return main ? main : first;
}

void Camera::Reflect(ClassBuilder<Camera>& c) {
  c.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("viewport", &Camera::viewport)
      .Field("clearColor", &Camera::clearColor);
}

COACHLINE_COMPONENT(Camera);

}  // namespace engine
