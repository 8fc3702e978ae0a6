#include "level/CameraViewScript.h"

#include <algorithm>

#include "platform/input/InputBindings.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/GameSettings.h"
#include "state/PlayRun.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {

namespace {

struct Box {
  Vec3 size;
  Vec3 center;
};

// The bus body's box in its own coordinates: its collider, or a city bus's size without one.
Box BodyBox(const Transform* bus) {
  if (bus != nullptr) {
    if (const auto* box = bus->GetGameObject().GetComponent<engine::BoxCollider>())
      return {box->GetSize(), box->GetCenter()};
  }
  return {{2.5f, 3.0f, 12.0f}, {0.0f, 1.5f, 0.0f}};
}

}  // namespace

void CameraViewScript::Start() {
  follow_ = GetGameObject()->GetComponent<engine::VehicleCameraController>();
  // The player's field of view; the nitro widens it from there.
  fieldOfView_ = GameSettings::Get(Setting::FieldOfView);
  if (auto* camera = GetGameObject()->GetComponent<Camera>()) camera->fieldOfView = fieldOfView_;
  SetView(Preferences::GetInt(keys::kCameraView, 0));
}

void CameraViewScript::FollowSettings() {
  // The settings panel over a paused run changes these: the running camera takes them at once.
  const float fieldOfView = GameSettings::Get(Setting::FieldOfView);
  if (fieldOfView != fieldOfView_) {
    // By the difference, so a view the nitro has widened stays widened by as much.
    if (auto* camera = GetGameObject()->GetComponent<Camera>()) camera->fieldOfView += fieldOfView - fieldOfView_;
    fieldOfView_ = fieldOfView;
  }
  if (GameSettings::Get(Setting::CameraDistance) != distanceShare_) Apply();
}

void CameraViewScript::Update() {
  FollowSettings();
  if (Time::TimeScale() > 0.0f && engine::InputBindings::WentDown(engine::InputAction::CameraView)) NextView();
}

void CameraViewScript::NextView() {
  // The views are the bus's: on foot (where C crouches) or in a dialog they stay as they are.
  if (!PlayRun::PlayerDrives()) return;
  SetView((static_cast<int>(view_) + 1) % kCameraViewCount);
}

void CameraViewScript::SetView(int view) {
  if (view < 0 || view >= kCameraViewCount) return;  // a saved value we never write: keep the view
  view_ = static_cast<CameraView>(view);
  // Written only on a change. An absent entry reads as 0, so starting in the chase view saves
  // nothing.
  if (Preferences::GetInt(keys::kCameraView, 0) != view) Preferences::SetInt(keys::kCameraView, view);
  Apply();
}

void CameraViewScript::Apply() {
  ShowCockpit(view_ == CameraView::Cockpit);
  if (follow_ == nullptr) return;
  const bool chase = view_ == CameraView::Chase || view_ == CameraView::CloseChase;
  follow_->SetEnabled(chase);
  const bool close = view_ == CameraView::CloseChase;
  const float share = GameSettings::Get(Setting::CameraDistance);
  distanceShare_ = share;
  // The close chase halves the gap behind the bus's tail, so a long bus does not fill the view.
  const float halfLength = BodyBox(bus).size.z * 0.5f;
  const float gap = std::max(busDistance * share - halfLength, 0.0f);
  follow_->distance = close ? halfLength + gap * kCloseDistance : busDistance * share;
  follow_->height = busHeight * share * (close ? kCloseHeight : 1.0f);
  if (chase) follow_->ResetCamera();
  topDownSnap_ = true;
}

void CameraViewScript::Suspend() {
  // Called directly rather than through SetView, so neither the current view nor the saved one
  // changes.
  ShowCockpit(false);
  if (follow_ != nullptr) follow_->SetEnabled(true);
  SetEnabled(false);
}

void CameraViewScript::Resume() {
  SetEnabled(true);
  Apply();
}

Vec3 CameraViewScript::CockpitPoint() const {
  // With the default box the eye comes out at (-0.55, 2.04, 4.6): left of the middle, 1.4 behind
  // the front face.
  const auto [size, center] = BodyBox(bus);
  // The driver sits at the front on the left, eyes a little above the middle of the body.
  return {center.x - size.x * 0.22f, center.y + size.y * 0.18f, center.z + size.z * 0.5f - 1.4f};
}

namespace {

void AddPart(GameObject& parent, const char* name, const char* mesh, Vec3 size, Vec3 position, Vec3 euler, Color color,
             bool unlit = false) {
  GameObject* part = parent.CreateChild(name);
  part->GetTransform().SetLocalPosition(position);
  part->GetTransform().SetLocalEulerAngles(euler);
  auto* renderer = part->AddComponent<MeshRenderer>();
  renderer->mesh = mesh;
  renderer->size = size;
  renderer->material.mainColor = color;
  renderer->material.unlit = unlit;
  renderer->castShadows = false;
}

}  // namespace

// Needs a bus, which ShowCockpit checks first. The parts are children of the bus, placed in its
// coordinates from the eye point and front face, so they ride along and fit bodies of different
// sizes.
GameObject* CameraViewScript::BuildCockpit() {
  GameObject* cockpit = bus->GetGameObject().CreateChild("Cockpit");
  const Vec3 eye = CockpitPoint();
  const auto [size, center] = BodyBox(bus);
  const float front = center.z + size.z * 0.5f;
  const Color dash{0.17f, 0.18f, 0.21f, 1.0f};
  AddPart(*cockpit, "Dashboard", "box", {size.x * 0.92f, 0.35f, 0.8f}, {0.0f, eye.y - 0.78f, front - 0.45f}, {}, dash);
  AddPart(*cockpit, "Instruments", "box", {0.55f, 0.2f, 0.04f}, {eye.x, eye.y - 0.55f, front - 0.78f},
          {-20.0f, 0.0f, 0.0f}, {0.35f, 0.75f, 1.0f, 1.0f}, true);
  AddPart(*cockpit, "SteeringWheel", "cylinder", {0.4f, 0.035f, 0.4f}, {eye.x, eye.y - 0.68f, eye.z + 0.62f},
          {-55.0f, 0.0f, 0.0f}, {0.08f, 0.08f, 0.09f, 1.0f});
  AddPart(*cockpit, "Column", "cylinder", {0.07f, 0.5f, 0.07f}, {eye.x, eye.y - 0.85f, eye.z + 0.8f},
          {-55.0f, 0.0f, 0.0f}, dash);
  for (const float side : {-1.0f, 1.0f}) {
    AddPart(*cockpit, side < 0.0f ? "PillarL" : "PillarR", "box", {0.14f, 1.9f, 0.14f},
            {side * size.x * 0.46f, eye.y, front - 0.12f}, {}, dash);
  }
  AddPart(*cockpit, "RoofEdge", "box", {size.x * 0.95f, 0.3f, 0.9f}, {0.0f, eye.y + 0.8f, front - 0.5f}, {}, dash);
  AddPart(*cockpit, "Floor", "box", {size.x * 0.9f, 0.05f, 3.0f}, {0.0f, eye.y - 1.3f, eye.z}, {}, dash);
  return cockpit;
}

void CameraViewScript::ShowCockpit(bool shown) {
  // The shell of the bus that had the cockpit goes back, even after a change of bus.
  if (cockpitBus_ != nullptr && (cockpitBus_ != bus || !shown)) {
    // Skipped when the same bus stays in the cockpit view, which avoids switching its shell on and
    // off again.
    GameObject& old = cockpitBus_->GetGameObject();
    if (GameObject* body = old.FindChild("body")) body->SetActive(true);
    if (GameObject* cockpit = old.FindChild("Cockpit")) cockpit->SetActive(false);
    cockpitBus_ = nullptr;
  }
  if (!shown || bus == nullptr) return;
  GameObject& driven = bus->GetGameObject();
  GameObject* cockpit = driven.FindChild("Cockpit");
  // Built once per bus; later visits to this view only switch it back on.
  if (cockpit == nullptr) cockpit = BuildCockpit();
  cockpit->SetActive(true);
  if (GameObject* body = driven.FindChild("body")) body->SetActive(false);
  // Remembered separately from the driven bus, so the right shell can be restored after the driven
  // bus has been replaced.
  cockpitBus_ = bus;
}

void CameraViewScript::LateUpdate() {
  if (bus == nullptr) return;
  Transform& camera = GetTransform();
  if (view_ == CameraView::Cockpit) {
    camera.SetPosition(bus->TransformPoint(CockpitPoint()));
    // Looking down the road with the dashboard at the bottom of the view. Without camera shake
    // the view keeps the horizon level: the bus's pitching and rolling on bumps, kerbs and
    // landings do not rock it.
    if (GameSettings::IsOn(Setting::NoCameraShake)) {
      camera.SetRotation(QuatFromEuler({8.0f, bus->GetEulerAngles().y, 0.0f}));
    } else {
      camera.SetRotation(bus->GetRotation() * QuatFromEuler({8.0f, 0.0f, 0.0f}));
    }
  } else if (view_ == CameraView::TopDown) {
    FollowFromAbove();
  }
}

void CameraViewScript::FollowFromAbove() {
  const float heading = bus->GetEulerAngles().y;
  topDownHeading_ = topDownSnap_ ? heading : LerpAngle(topDownHeading_, heading, kTopDownTurnRate * Time::DeltaTime());
  topDownSnap_ = false;
  // Centred ahead of the bus, so the road it drives into fills most of the view.
  const Vec3 ahead = glm::angleAxis(glm::radians(topDownHeading_), kUp) * kForward * kTopDownAhead;
  Transform& camera = GetTransform();
  camera.SetPosition(bus->GetPosition() + ahead + kUp * kTopDownHeight);
  camera.SetRotation(QuatFromEuler({90.0f, topDownHeading_, 0.0f}));
}

void CameraViewScript::Reflect(ClassBuilder<CameraViewScript>& c) {
  c.COACHLINE_FIELD(CameraViewScript, bus)
      .COACHLINE_FIELD(CameraViewScript, busDistance)
      .COACHLINE_FIELD(CameraViewScript, busHeight)
      .Property("view", &CameraViewScript::GetView, &CameraViewScript::SetView)
      .COACHLINE_OP(CameraViewScript, NextView)
      .COACHLINE_OP(CameraViewScript, SetView);
}

COACHLINE_COMPONENT(CameraViewScript);

}  // namespace game
