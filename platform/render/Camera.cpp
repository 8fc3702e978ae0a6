#include "platform/render/Camera.h"

#include "platform/core/Engine.h"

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
