/*
 * Stops a walking driver at the fine point and later clears that scene away. The trigger zeroes
 * the stored joystick values, hides the joystick that ExitCarScript holds and opens the dialog;
 * ExitCarScript's OK handler then calls DialougeBoxFalse to close it and bring in the waiting
 * character.
 */
#include "city/ChallanPositionScript.h"

#include "city/ExitCarScript.h"
#include "city/OnFoot.h"
#include "level/Subtitles.h"
#include "platform/core/Animator.h"
#include "platform/physics/Collider.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {

void ChallanPositionScript::OnTriggerEnter(Collider& other) {
  if (!other.GetGameObject()->CompareTag("challan")) return;
  // The open dialog is the only record that the fine is running, so with no dialog assigned each
  // arrival runs the steps below again.
  if (challandialouge != nullptr && challandialouge->IsActiveInHierarchy()) return;
  // The walker reads these every physics step: it stands still from the next one.
  Preferences::SetFloat(keys::kJoyStickValX, 0.0f);
  Preferences::SetFloat(keys::kJoyStickValY, 0.0f);
  if (auto* driver = FindObjectOfType<ExitCarScript>()) onfoot::SetActive(driver->MyJoystick, false);
  Log::Info("joystick false");
  onfoot::SetActive(challandialouge, true);
  Subtitles::Say("[WHISTLE] OFFICER: You stopped where stopping is not allowed.", 4.0f);
}

void ChallanPositionScript::DialougeBoxFalse() {
  onfoot::SetActive(challandialouge, false);
  onfoot::SetActive(parkingpath, false);
  // Both the character and its animator are optional; a character without an Animator still
  // appears.
  if (passengercharacter != nullptr) {
    passengercharacter->SetActive(true);
    if (auto* animator = passengercharacter->GetComponent<Animator>()) animator->SetEnabled(true);
  }
}

void ChallanPositionScript::Reflect(ClassBuilder<ChallanPositionScript>& c) {
  c.COACHLINE_FIELD(ChallanPositionScript, challanobjectivetext)
      .COACHLINE_FIELD(ChallanPositionScript, challandialouge)
      .COACHLINE_FIELD(ChallanPositionScript, passengercharacter)
      .COACHLINE_FIELD(ChallanPositionScript, parkingpath)
      .Op("DialougeBoxFalse", &ChallanPositionScript::DialougeBoxFalse);
}

COACHLINE_COMPONENT(ChallanPositionScript);

}  // namespace game
