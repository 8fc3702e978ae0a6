#include "stunt/StuntFinalPosition.h"

#include "controls/VehicleStandardInput.h"
#include "level/GameplayScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "stunt/StuntCourse.h"

using namespace engine;

namespace game {

void StuntFinalPosition::Start() {
  // The flag is static and outlives the component, so without this reset a finish in one run would
  // block the next.
  isOver = false;
}

void StuntFinalPosition::OnTriggerEnter(Collider& other) {
  if (!other.GetGameObject()->CompareTag(stunt::kFinishTag) || isOver) return;
  // The finish decides the run at once: a fall off the far end of the platform cannot undo it,
  // and a run already lost is not turned into a win.
  if (GameplayScript::instance != nullptr) {
    if (!GameplayScript::instance->Decide(RunOutcome::Won)) return;
    GameplayScript::instance->check = false;
  }
  stunt::ReleaseCamera();
  if (auto* controller = FindObjectOfType<GameplayScript>()) controller->HideGameButtons();
  isOver = true;
  if (completeText != nullptr) completeText->SetActive(true);
  if (auto* input = FindObjectOfType<VehicleStandardInput>()) input->SetSteerInput(-1.0f);
  // The fail zone under the finish gate must not undo a finished run.
  if (GameObject* failShow = GameObject::Find(stunt::kFailShowName)) {
    if (auto* box = failShow->GetComponent<BoxCollider>()) box->SetEnabled(false);
  }
  Invoke("GameComplete", 1.0f);
}

// Uses the same tag as BreakBarriersScript: whichever handler runs first retags the block, and the
// other then skips it.
void StuntFinalPosition::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject == nullptr || !collision.gameObject->CompareTag(stunt::kBarrierTag)) return;
  if (collision.rigidbody != nullptr) collision.rigidbody->SetIsKinematic(false);
  collision.gameObject->SetTag(stunt::kUntagged);
}

void StuntFinalPosition::GameComplete() {
  // Looked up again after the delay; without a controller nothing is reported.
  if (auto* controller = FindObjectOfType<GameplayScript>()) controller->ShowAdGameComplete();
}

void StuntFinalPosition::Reflect(ClassBuilder<StuntFinalPosition>& c) {
  c.COACHLINE_STATIC_FIELD(StuntFinalPosition, isOver)
      .COACHLINE_FIELD(StuntFinalPosition, completeText)
      .Op("GameComplete", &StuntFinalPosition::GameComplete);
}

COACHLINE_COMPONENT(StuntFinalPosition);

}  // namespace game
