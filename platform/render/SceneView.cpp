/*
 * Turns the scenes into one SceneView, the list of what a frame draws. The Engine overload gathers
 * the loaded scenes and hands them to the vector overload, which walks each scene by component
 * type, filling sceneries, meshes, glows and light as it goes. Cameras are only listed in that
 * walk; they become matrices and pixel viewports afterwards, when the main one is known and they
 * are sorted by depth. The view holds plain pointers to renderers and sceneries, so it must not
 * outlive them.
 */
#include "platform/render/SceneView.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticScenery.h"

namespace engine {

Mat4 CameraViewMatrix(Vec3 position, Quat rotation) {
  // Camera-local axes are the game's (+z forward); eye space looks down -z, so flip z.
  const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
  // The inverse takes world to camera-local first, then the flip negates z: a point 5 units ahead
  // has local z 5 and eye z -5, as glm::perspective expects.
  return flip * glm::inverse(cameraToWorld);
}

std::vector<Scene*> LoadedScenes(Engine& engine) {
  std::vector<Scene*> scenes;
  engine.ForEachScene([&](Scene& scene) { scenes.push_back(&scene); });
  return scenes;
}

MeshItem MakeMeshItem(const MeshRenderer& renderer) {
  const Transform& t = renderer.GetTransform();
  Vec3 size = renderer.size;
  MeshItem item;
  item.renderer = &renderer;
  Mat4 local = glm::translate(Mat4(1.0f), renderer.center);
  if (renderer.mesh == "capsule") {
    // The capsule mesh is made for the drawn proportions, so its ends stay round.
    const Vec3 world = t.GetLossyScale() * size;
    // The floor keeps a capsule with no width from dividing by zero. The aspect is rounded to
    // tenths, so capsules of nearly the same shape share a mesh: a world size of (1, 2.34, 1)
    // gives 2.3.
    const float diameter = std::max(1e-4f, (std::abs(world.x) + std::abs(world.z)) * 0.5f);
    item.capsuleAspect = std::max(1.0f, std::round(std::abs(world.y) / diameter * 10.0f) / 10.0f);
    // The mesh is already as tall as its aspect, so the scale gives that factor back and the drawn
    // height stays size.y.
    size.y /= item.capsuleAspect;
  }
  local = glm::scale(local, size);
  item.model = t.GetLocalToWorld() * local;
  // One or three negative axes give a negative determinant; two cancel out and leave the winding
  // as it was.
  item.mirrored = glm::determinant(glm::mat3(item.model)) < 0.0f;
  item.centre = Vec3(item.model * Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  const float yExtent = item.capsuleAspect > 0.0f ? item.capsuleAspect : 1.0f;
  // Half the diagonal of the scaled box, from the lengths of the matrix columns: a plain unit box
  // gives 0.5 * sqrt(3), about 0.87.
  item.radius = 0.5f * glm::length(Vec3(glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])) * yExtent,
                                        glm::length(Vec3(item.model[2]))));
  return item;
}

SceneView CollectSceneView(Engine& engine, Vec2 screenSize) {
  return CollectSceneView(LoadedScenes(engine), screenSize);
}

SceneView CollectSceneView(const std::vector<Scene*>& scenes, Vec2 screenSize) {
  SceneView view;
  struct Found {
    Camera* camera;
    size_t order;
  };
  std::vector<Found> cameras;
  Camera* main = nullptr;
  bool haveLight = false;

  // The scenes keep their components by type: no cast per component each frame.
  for (Scene* scene : scenes) {
    for (StaticScenery* scenery : scene->ComponentsOf<StaticScenery>()) {
      if (scenery->IsActiveAndEnabled()) {
        view.sceneries.push_back(scenery);
      } else {
        // Reported by serial so that StaticBatches::Update frees the batches at once instead of
        // keeping them for its undrawn frames.
        view.switchedOffSceneries.push_back(scenery->GetSerial());
      }
    }
    for (Camera* camera : scene->ComponentsOf<Camera>()) {
      if (!camera->IsActiveAndEnabled()) continue;
      cameras.push_back({camera, cameras.size()});
      if (main == nullptr && camera->GetGameObject()->CompareTag("MainCamera")) main = camera;
    }
    for (MeshRenderer* renderer : scene->ComponentsOf<MeshRenderer>()) {
      // Merged meshes are already in their scenery's batches; listing them here would draw them
      // twice.
      if (renderer->IsActiveAndEnabled() && !renderer->IsMerged()) view.meshes.push_back(MakeMeshItem(*renderer));
    }
    for (LensFlare* flare : scene->ComponentsOf<LensFlare>()) {
      if (!flare->IsActiveAndEnabled()) continue;
      view.glows.push_back({flare->GetTransform().GetPosition(), flare->color, std::max(0.0f, flare->brightness)});
    }
    for (Light* light : scene->ComponentsOf<Light>()) {
      // The first active light in scene order sets sun, ambient and fog; later ones are ignored.
      if (haveLight || !light->IsActiveAndEnabled()) continue;
      haveLight = true;
      LightSetup& l = view.light;
      l.toSun = -glm::normalize(light->GetTransform().GetForward());
      l.sun = light->color * std::max(0.0f, light->intensity);
      l.ambient = light->ambient;
      l.fogColor = light->fogColor;
      l.fogStart = light->fogStart;
      l.fogEnd = light->fogEnd;
      l.fromScene = true;
    }
  }
  // Must come before the sort: front() is still the first camera found, not the one of lowest
  // depth.
  if (main == nullptr && !cameras.empty()) main = cameras.front().camera;
  if (!haveLight) view.light.toSun = glm::normalize(view.light.toSun);

  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Found& a, const Found& b) { return a.camera->depth < b.camera->depth; });
  for (const Found& f : cameras) {
    const Camera& camera = *f.camera;
    CameraView cv;
    const Transform& t = camera.GetTransform();
    cv.position = t.GetPosition();
    cv.forward = t.GetForward();
    cv.view = CameraViewMatrix(cv.position, t.GetRotation());
    const Vec4 vp = glm::clamp(camera.viewport, Vec4(0.0f), Vec4(1.0f));
    cv.viewport[0] = static_cast<int>(std::lround(vp.x * screenSize.x));
    cv.viewport[1] = static_cast<int>(std::lround(vp.y * screenSize.y));
    // The width is cut at the screen's right edge: x 0.75 with width 0.5 leaves 0.25. At least one
    // pixel remains, so the aspect below never divides by zero.
    cv.viewport[2] = std::max(1, static_cast<int>(std::lround(std::min(vp.z, 1.0f - vp.x) * screenSize.x)));
    cv.viewport[3] = std::max(1, static_cast<int>(std::lround(std::min(vp.w, 1.0f - vp.y) * screenSize.y)));
    const float aspect = static_cast<float>(cv.viewport[2]) / static_cast<float>(cv.viewport[3]);
    cv.nearClip = std::max(0.01f, camera.nearClip);
    // The player's draw distance shortens every camera's view (and so the fog with it).
    cv.farClip = std::max(cv.nearClip + 0.1f, camera.farClip * GraphicsQuality::GetDrawDistance());
    cv.fieldOfView = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    cv.projection = glm::perspective(glm::radians(cv.fieldOfView), aspect, cv.nearClip, cv.farClip);
    cv.background = camera.backgroundColor;
    cv.clearColor = camera.clearColor;
    cv.isMain = &camera == main;
    view.cameras.push_back(cv);
  }
  return view;
}

}  // namespace engine
