#include "city/BreakawayProp.h"

#include <algorithm>
#include <cmath>

#include "level/CameraShake.h"
#include "level/Subtitles.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/StaticScenery.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace game {
namespace {

Vec3 Horizontal(Vec3 v) {
  return {v.x, 0.0f, v.z};
}

}  // namespace

void BreakawayProp::Start() {
  for (Collider* c : GetGameObject()->GetComponentsInChildren<Collider>(true)) colliders_.emplace_back(c);
}

Rigidbody* BreakawayProp::BusBody(const Collider& other) {
  // The bus's solid body only: not a zone it carries, not a walker, not the traffic on its
  // rails, not a bus locked in a bay.
  if (other.IsTrigger()) return nullptr;
  Rigidbody* body = other.GetAttachedRigidbody();
  if (body == nullptr || body->IsKinematic()) return nullptr;
  return body->GetGameObject()->GetComponent<engine::VehicleController>() != nullptr ? body : nullptr;
}

void BreakawayProp::OnTriggerEnter(Collider& other) {
  if (Rigidbody* bus = BusBody(other)) TryKnock(*bus, bus->GetVelocity(), false);
}

void BreakawayProp::OnTriggerStay(Collider& other) {
  // A bus that crept into the volume and then put its foot down.
  if (Rigidbody* bus = BusBody(other)) TryKnock(*bus, bus->GetVelocity(), false);
}

void BreakawayProp::OnCollisionEnter(const Collision& collision) {
  // The bus came so fast that it reached the solid shape within the step it entered the volume:
  // the contact has taken its speed, which it gets back as if the prop had gone first.
  if (collision.collider == nullptr) return;
  if (Rigidbody* bus = BusBody(*collision.collider)) TryKnock(*bus, collision.relativeVelocity, true);
}

void BreakawayProp::TryKnock(Rigidbody& bus, Vec3 approach, bool restoreVelocity) {
  if (state_ != State::Standing) return;
  const Vec3 flat = Horizontal(approach);
  const float speed = glm::length(flat);
  if (speed <= breakSpeed) return;

  SwitchCollidersOff();
  // The prop takes its share of the momentum as it is carried along.
  const float busMass = bus.GetMass() > 1.0f ? bus.GetMass() : kFallbackBusMass;
  const Vec3 kept = approach * (busMass / (busMass + mass));
  if (restoreVelocity) {
    bus.SetVelocity(kept);
  } else {
    bus.AddForce(kept - approach, ForceMode::VelocityChange);
  }

  const Transform& t = GetTransform();
  foot_ = t.GetPosition();
  upright_ = t.GetRotation();
  const Vec3 away = flat / speed;
  fallAxis_ = glm::normalize(glm::cross(kUp, away));
  impactSpeed_ = speed;
  state_ = State::Falling;
  clock_ = 0.0f;
  // The rest waits for the routine, outside the walk of the physics events.
  StartCoroutine(Fall());
  Log::Info("prop knocked over: " + GetGameObject()->GetName());
}

void BreakawayProp::SwitchCollidersOff() {
  for (const Ref<Collider>& c : colliders_) {
    if (Collider* collider = c.Get()) collider->SetEnabled(false);
  }
}

void BreakawayProp::LeaveScenery() {
  for (GameObject* at = GetGameObject()->GetParent(); at != nullptr; at = at->GetParent()) {
    if (auto* scenery = at->GetComponent<StaticScenery>()) {
      GetGameObject()->SetParent(nullptr, true);
      scenery->Rebuild();
      return;
    }
  }
}

void BreakawayProp::Thump() {
  auto* source = GetGameObject()->GetComponent<AudioSource>();
  if (source == nullptr) source = GetGameObject()->AddComponent<AudioSource>();
  source->clip = "thump";
  source->volume = std::clamp(impactSpeed_ / 8.0f, 0.4f, 1.0f);
  source->Play();
  Subtitles::Say("[THUD]");
  // A lamp that goes over goes out.
  for (LensFlare* glow : GetGameObject()->GetComponentsInChildren<LensFlare>(true)) glow->SetEnabled(false);
  CameraShake::Kick(shake * std::clamp(impactSpeed_ / 8.0f, 0.5f, 1.5f));
}

Routine BreakawayProp::Fall() {
  LeaveScenery();
  Thump();
  while (Animate(Time::DeltaTime())) co_await NextFrame{};
}

bool BreakawayProp::Animate(float dt) {
  clock_ += dt;
  switch (state_) {
    case State::Falling: {
      // Slow at first, then faster as it goes over, as a toppling pole does.
      const float share = std::min(clock_ / std::max(fallTime, 0.01f), 1.0f);
      tilt_ = fallAngle * share * share;
      if (share >= 1.0f) {
        state_ = State::Lying;
        clock_ = 0.0f;
      }
      break;
    }
    case State::Lying:
      if (clock_ >= lieTime) {
        state_ = State::Sinking;
        clock_ = 0.0f;
      }
      break;
    case State::Sinking:
      if (clock_ >= kSinkTime) {
        // Below the ground by now: no longer drawn (the object stays, nothing of the tree changes).
        state_ = State::Gone;
        for (MeshRenderer* r : GetGameObject()->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(false);
        return false;
      }
      break;
    default:
      return false;
  }
  const float sunk = state_ == State::Sinking ? kSinkDepth * clock_ / kSinkTime : 0.0f;
  Transform& t = GetTransform();
  t.SetRotation(glm::angleAxis(glm::radians(tilt_), fallAxis_) * upright_);
  t.SetPosition(foot_ - Vec3(0.0f, sunk, 0.0f));
  return true;
}

void BreakawayProp::Reflect(ClassBuilder<BreakawayProp>& c) {
  c.COACHLINE_FIELD(BreakawayProp, breakSpeed)
      .Within(0.0, 50.0)
      .COACHLINE_FIELD(BreakawayProp, mass)
      .Within(1.0, 100000.0)
      .COACHLINE_FIELD(BreakawayProp, fallTime)
      .Within(0.05, 10.0)
      .COACHLINE_FIELD(BreakawayProp, fallAngle)
      .Within(0.0, 90.0)
      .COACHLINE_FIELD(BreakawayProp, lieTime)
      .Within(0.0, 600.0)
      .COACHLINE_FIELD(BreakawayProp, shake)
      .Within(0.0, 1.0);
}

COACHLINE_COMPONENT(BreakawayProp);

}  // namespace game
