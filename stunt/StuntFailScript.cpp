#include "stunt/StuntFailScript.h"

#include "level/GameplayScript.h"
#include "platform/physics/Collider.h"
#include "stunt/StuntCourse.h"

using namespace engine;

namespace game {

namespace {
// Switches both the component and its object, so the image shows even if its object was inactive.
void ShowImage(Image* image, bool shown) {
  if (image == nullptr) return;
  image->SetEnabled(shown);
  image->GetGameObject()->SetActive(shown);
}
}  // namespace

void StuntFailScript::Start() {
  isgamefail = false;
}

void StuntFailScript::OnTriggerEnter(Collider& other) {
  if (!other.GetGameObject()->CompareTag(stunt::kFailTag) || isgamefail) return;
  // A run already decided (the finish crossed) is not lost by what follows it: no slow motion,
  // no banner, no lost dialog over the won one.
  if (GameplayScript::instance != nullptr) {
    if (!GameplayScript::instance->Decide(RunOutcome::Lost, LossReason::Fell)) return;
    GameplayScript::instance->check = false;
  }
  Log::Info("coming here");
  ShowImage(failedimage, true);
  stunt::ReleaseCamera();
  Time::SetTimeScale(kFailTimeScale);
  Invoke("Gameovershow", 1.0f);
  isgamefail = true;
  if (auto* controller = FindObjectOfType<GameplayScript>()) controller->HideGameButtons();
}

void StuntFailScript::Gameovershow() {
  if (auto* controller = FindObjectOfType<GameplayScript>()) controller->ShowAdGamefail();
  ShowImage(failedimage, false);
}

void StuntFailScript::Reflect(ClassBuilder<StuntFailScript>& c) {
  c.COACHLINE_FIELD(StuntFailScript, failedimage)
      .COACHLINE_FIELD(StuntFailScript, isgamefail)
      .Op("Gameovershow", &StuntFailScript::Gameovershow);
}

COACHLINE_COMPONENT(StuntFailScript);

}  // namespace game
