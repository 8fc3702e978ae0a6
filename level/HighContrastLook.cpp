/*
 * Recolours chosen renderers and frames the camera insets and map windows while the high contrast
 * setting is on. BeginFrame reads the setting every frame: the first time it is on in a scene,
 * Collect gathers the targets with their own colours, and Apply then runs only when the setting
 * and applied_ differ. What is gathered belongs to one scene, so AfterSceneUnload drops it.
 */
#include "level/HighContrastLook.h"

#include "level/Arrow.h"
#include "level/CarPointerScript.h"
#include "level/RouteGuide.h"
#include "state/GameSettings.h"

using namespace engine;

namespace game {
namespace {

bool IsBayMarkerPart(const GameObject& object) {
  const GameObject* parent = object.GetParent();
  return parent != nullptr && parent->GetName() == "Marker" &&
         (object.GetName() == "Paint" || object.GetName() == "Beacon");
}

// A camera drawn into a corner of the screen over the main view.
bool IsInset(const Camera& camera) {
  // The viewport's z and w are its width and height as fractions, and both must be under half: 0.3
  // by 0.25 is an inset, 0.5 by 0.3 is not.
  return camera.viewport.z < 0.5f && camera.viewport.w < 0.5f;
}

}  // namespace

void HighContrastLook::AfterSceneUnload() {
  // Cleared so that the next scene is collected afresh even if it is created at the same address.
  scene_ = nullptr;
  applied_ = false;
  parts_.clear();
  insets_.clear();
  maps_.clear();
  frames_.clear();
}

// Must run before Apply first changes a colour, because the colours read here are the ones put
// back when the look goes off. Objects added to the scene afterwards are not picked up.
void HighContrastLook::Collect(Scene& scene) {
  scene_ = &scene;
  for (Component* c : scene.GetComponents()) {
    if (c == nullptr) continue;
    GameObject& object = *c->GetGameObject();
    if (auto* renderer = dynamic_cast<MeshRenderer*>(c); renderer != nullptr && IsBayMarkerPart(object)) {
      const bool paint = object.GetName() == "Paint";
      parts_.push_back({renderer, renderer->material.mainColor, paint ? kBayPaintColour : kMarkerColour});
    } else if (auto* arrow = dynamic_cast<Arrow*>(c); arrow != nullptr && arrow->quad != nullptr) {
      if (auto* quad = arrow->quad->GetComponent<MeshRenderer>()) {
        parts_.push_back({quad, quad->material.mainColor, kGuideColour});
      }
    } else if (dynamic_cast<CarPointerScript*>(c) != nullptr) {
      for (MeshRenderer* part : object.GetComponentsInChildren<MeshRenderer>(true)) {
        parts_.push_back({part, part->material.mainColor, kBusMarkerColour});
      }
    } else if (auto* camera = dynamic_cast<Camera*>(c); camera != nullptr && IsInset(*camera)) {
      insets_.emplace_back(camera);
    } else if (auto* guide = dynamic_cast<RouteGuide*>(c); guide != nullptr && guide->panel != nullptr) {
      maps_.emplace_back(guide->panel.Get());
    }
  }
}

void HighContrastLook::BeginFrame() {
  Scene* scene = engine_.GetActiveScene();
  if (scene == nullptr) return;
  const bool wanted = GameSettings::IsOn(Setting::HighContrast);
  if (scene != scene_) {
    // Looked up once per scene, and only by a player who asked for the look.
    if (!wanted) return;
    Collect(*scene);
  }
  if (wanted != applied_) Apply(wanted);
}

void HighContrastLook::Apply(bool on) {
  applied_ = on;
  for (Recoloured& part : parts_) {
    if (part.renderer != nullptr) part.renderer->material.mainColor = on ? part.contrast : part.own;
  }
  ShowInsetFrames(on);
}

void HighContrastLook::ShowInsetFrames(bool on) {
  // Frames are built the first time the look goes on and only switched after that; building again
  // would stack a second set over the first.
  if (!frames_.empty() || !on) {
    for (GameObject* frame : frames_) {
      if (frame != nullptr) frame->SetActive(on);
    }
    return;
  }
  for (Camera* camera : insets_) {
    if (camera == nullptr) continue;
    GameObject* frame = scene_->CreateObject("InsetFrame");
    auto* canvas = frame->AddComponent<Canvas>();
    canvas->sortingOrder = -2;  // under the HUD's buttons and dialogs
    frame->AddComponent<RectTransform>();
    // The viewport's fractions serve directly as anchors for the bars.
    AddFrameBars(*frame, camera->viewport);
    frames_.emplace_back(frame);
  }
  // A map window is framed from inside, so that the frame moves with it.
  for (RectTransform* map : maps_) {
    if (map == nullptr) continue;
    GameObject* frame = map->GetGameObject()->CreateChild("InsetFrame");
    auto* area = frame->AddComponent<RectTransform>();
    // Anchors from 0 to 1 with no extra size make the frame fill the window, so its bars can use
    // the unit rectangle.
    area->anchorMin = Vec2(0.0f);
    area->anchorMax = Vec2(1.0f);
    area->sizeDelta = Vec2(0.0f);
    AddFrameBars(*frame, Vec4(0.0f, 0.0f, 1.0f, 1.0f));
    frames_.emplace_back(frame);
  }
}

void HighContrastLook::AddFrameBars(GameObject& frame, Vec4 v) {
  // Four bars along the area's edges (fractions of the parent's rectangle), black outside
  // and white inside.
  const struct {
    // The anchors span one edge and have no extent across it, so sizeDelta alone gives the
    // thickness, while along the edge it adds to the length. A viewport with x 0.1 and width 0.3
    // gets a bottom bar from 0.1 to 0.4, 12 units longer than that and 6 thick; the extra length
    // closes the corners.
    Vec2 anchorMin, anchorMax, size;
  } kBars[] = {
      {{v.x, v.y}, {v.x + v.z, v.y}, {2.0f * kFrameWidth, kFrameWidth}},
      {{v.x, v.y + v.w}, {v.x + v.z, v.y + v.w}, {2.0f * kFrameWidth, kFrameWidth}},
      {{v.x, v.y}, {v.x, v.y + v.w}, {kFrameWidth, 2.0f * kFrameWidth}},
      {{v.x + v.z, v.y}, {v.x + v.z, v.y + v.w}, {kFrameWidth, 2.0f * kFrameWidth}},
  };
  for (const auto& bar : kBars) {
    for (int layer = 0; layer < 2; ++layer) {
      GameObject* piece = frame.CreateChild(layer == 0 ? "Outer" : "Inner");
      auto* rect = piece->AddComponent<RectTransform>();
      rect->anchorMin = bar.anchorMin;
      rect->anchorMax = bar.anchorMax;
      // The white piece is 2.4 thick against the black one's 6.
      rect->sizeDelta = layer == 0 ? bar.size : bar.size * 0.4f;
      auto* image = piece->AddComponent<Image>();
      image->color = layer == 0 ? Color(0.0f, 0.0f, 0.0f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 1.0f);
      // Otherwise the bars could take presses meant for what lies beneath them.
      image->raycastTarget = false;
    }
  }
}

COACHLINE_ENGINE_SERVICE(HighContrastLook);

}  // namespace game
