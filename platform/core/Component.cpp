/*
 * Switches components on and off and passes their delayed calls and routines on to the engine.
 * SetEnabled wakes a component the first time, marks it live through GoLive, which also queues a
 * pending Start, and then calls OnEnable.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace engine {

Component::~Component() {
  detail::HandleSlots::Release(handleSlot_);
  // TryGet rather than Get, because a component may be freed when no engine exists.
  if (Engine* engine = Engine::TryGet()) engine->ForgetComponent(this);
}

Transform& Component::GetTransform() const {
  return gameObject_->GetTransform();
}

bool Component::IsActiveAndEnabled() const {
  return live_;
}

void Component::GoLive() {
  live_ = true;
  if (!started_ && gameObject_ != nullptr && gameObject_->GetScene() != nullptr) {
    gameObject_->GetScene()->QueueStart(this);
  }
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes; no hook runs.
  if (destroyed_ || !gameObject_->IsActiveInHierarchy()) return;
  if (enabled) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    GoLive();
    OnEnable();
  } else if (live_) {
    // Cleared before the hook, so IsActiveAndEnabled is already false inside OnDisable.
    live_ = false;
    OnDisable();
  }
}

void Component::Invoke(std::string_view op, float seconds) {
  Engine::Get().AddInvoke(this, std::string(op), seconds, -1.0f);
}

void Component::InvokeRepeating(std::string_view op, float delay, float rate) {
  Engine::Get().AddInvoke(this, std::string(op), delay, rate);
}

void Component::CancelInvoke() {
  Engine::Get().CancelInvokes(this);
}

bool Component::IsInvoking() const {
  return Engine::Get().HasInvokes(this);
}

void Component::StartCoroutine(Routine routine) {
  Engine::Get().AddRoutine(this, std::move(routine));
}

void Component::StopAllCoroutines() {
  Engine::Get().StopRoutines(this);
}

}  // namespace engine
