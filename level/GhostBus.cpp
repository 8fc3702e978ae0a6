/*
 * Replays a recorded run as a pale, see-through copy of the bus. Show puts the recording on a new
 * object and poses it at time 0; Start copies the bus's renderers as children, and LateUpdate
 * tries that again until it succeeds, advances the run time once the game has started and moves
 * the object along the path.
 */
#include "level/GhostBus.h"

#include <utility>

#include "controls/VehicleStandardInput.h"
#include "level/GameplayScript.h"

using namespace engine;

namespace game {
namespace {

constexpr float kPaleness = 0.5f;
const Vec3 kGhostTint{0.75f, 0.9f, 1.0f};

}  // namespace

GhostBus* GhostBus::Show(Scene& scene, std::shared_ptr<const RunRecording> run) {
  if (run == nullptr || run->path.empty()) return nullptr;
  GameObject* object = scene.CreateObject("GhostBus");
  auto* ghost = object->AddComponent<GhostBus>();
  ghost->run_ = std::move(run);
  ghost->MoveTo(0.0f);
  return ghost;
}

void GhostBus::Start() {
  built_ = BuildLook();
}

bool GhostBus::BuildLook() {
  auto* input = FindObjectOfType<VehicleStandardInput>();
  if (input == nullptr || input->target == nullptr) return false;
  GameObject* vehicle = input->target->GetGameObject();
  const Transform& bus = vehicle->GetTransform();
  // Each part's world pose is made relative to the bus, so moving the ghost's root carries the
  // whole copy. Parts become direct children whatever their depth in the bus, hence the world
  // scale divided by the bus's: 3 on a bus of 1.5 gives 2.
  const Quat busInverse = glm::inverse(bus.GetRotation());
  const Vec3 busScale = bus.GetLossyScale();
  for (MeshRenderer* part : vehicle->GetComponentsInChildren<MeshRenderer>()) {
    if (!part->IsEnabled()) continue;
    const Transform& t = part->GetTransform();
    GameObject* copy = GetGameObject()->CreateChild(part->GetGameObject()->GetName());
    copy->GetTransform().SetLocalPosition(bus.InverseTransformPoint(t.GetPosition()));
    copy->GetTransform().SetLocalRotation(busInverse * t.GetRotation());
    copy->GetTransform().SetLocalScale(t.GetLossyScale() / busScale);
    auto* look = copy->AddComponent<MeshRenderer>();
    look->mesh = part->mesh;
    look->size = part->size;
    look->center = part->center;
    look->material = part->material;
    // Paled towards a cold white so it reads as a ghost on dark asphalt as well as on a light
    // kerb, and see-through.
    const Color own = part->material.mainColor;
    // A red part (1, 0, 0) becomes (0.875, 0.45, 0.5), and at opacity 0.45 an own alpha of 1
    // becomes 0.45.
    look->material.mainColor =
        Color(Vec3(own) * (1.0f - kPaleness) + kGhostTint * kPaleness, std::clamp(opacity, 0.0f, 1.0f) * own.w);
    look->castShadows = false;
  }
  return true;
}

void GhostBus::MoveTo(float runTime) {
  if (run_ == nullptr) return;
  const std::optional<RecordedPose> pose = run_->PoseAt(runTime);
  // With no pose for this time the ghost stays where it was.
  if (!pose) return;
  GetTransform().SetPosition(pose->position);
  GetTransform().SetRotation(pose->rotation);
}

void GhostBus::LateUpdate() {
  if (!built_) built_ = BuildLook();
  // The same clock the recorder kept the path on.
  if (GameplayScript::isGameStarted) {
    // The first started frame adds nothing, so the run begins at 0; with frames of 0.02 s the
    // third shows 0.04.
    if (started_) runTime_ += Time::DeltaTime();
    started_ = true;
  }
  MoveTo(runTime_);
}

void GhostBus::Reflect(ClassBuilder<GhostBus>& c) {
  c.COACHLINE_FIELD(GhostBus, opacity).Within(0.0, 1.0);
}

COACHLINE_COMPONENT(GhostBus);

}  // namespace game
