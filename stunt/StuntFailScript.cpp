/*
 * Turns the first touch of a fail zone into a lost run in two stages: the trigger stops play at
 * once, and the delayed Gameovershow hands over to the level controller.
 */
#include "stunt/StuntFailScript.h"

#include "level/GameplayScript.h"
#include "platform/physics/Collider.h"
#include "stunt/StuntCourse.h"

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
  Log::Info("coming here");
  if (GameplayScript::instance != nullptr) GameplayScript::instance->check = false;
  ShowImage(failedimage, true);
  stunt::ReleaseCamera();
  // At half speed the 1 s delay below lasts about 2 real seconds.
  Time::SetTimeScale(kFailTimeScale);
  Invoke("Gameovershow", 1.0f);
  // Later fail zones are ignored, so Gameovershow is scheduled once per run.
  isgamefail = true;
  if (auto* controller = FindObjectOfType<GameplayScript>()) controller->HideGameButtons();
}

void StuntFailScript::Gameovershow() {
  if (auto* controller = FindObjectOfType<GameplayScript>()) controller->ShowAdGamefail();
  ShowImage(failedimage, false);
}

void StuntFailScript::Reflect(ClassBuilder<StuntFailScript>& c) {
  c.Field("failedimage", &StuntFailScript::failedimage)
      .Field("isgamefail", &StuntFailScript::isgamefail)
      .Op("Gameovershow", &StuntFailScript::Gameovershow);
}

COACHLINE_COMPONENT(StuntFailScript);

}  // namespace game
