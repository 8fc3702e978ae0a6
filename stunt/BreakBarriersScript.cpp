/*
 * Knocks over a tagged barrier on the first hit: frees its body, tips it and pushes it along this
 * object's forward direction.
 */
#include "stunt/BreakBarriersScript.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "stunt/StuntCourse.h"

using namespace engine;

namespace game {

void BreakBarriersScript::OnCollisionEnter(const Collision& collision) {
  GameObject* barrier = collision.gameObject;
  if (barrier == nullptr || !barrier->CompareTag(stunt::kBarrierTag)) return;
  Rigidbody* body = collision.rigidbody;
  if (body != nullptr) body->SetIsKinematic(false);
  barrier->GetTransform().SetLocalEulerAngles({kTipAngle, 0.0f, 0.0f});
  if (body != nullptr) body->AddForce(GetTransform().GetForward() * kNudge, ForceMode::Force);
  // Without its tag the barrier fails the check at the top, so later hits do not tip it again.
  barrier->SetTag(stunt::kUntagged);
  Log::Info("breeeeaaaaaak");
}

void BreakBarriersScript::Reflect(ClassBuilder<BreakBarriersScript>&) {}

COACHLINE_COMPONENT(BreakBarriersScript);

}  // namespace game
