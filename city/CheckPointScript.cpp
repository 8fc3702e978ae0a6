/*
 * Hides a guide path once a collider tagged "checkpoint" enters the trigger; nothing here shows
 * the path again, so later arrivals change nothing.
 */
#include "city/CheckPointScript.h"

#include "platform/physics/Collider.h"

using namespace engine;

namespace game {

void CheckPointScript::OnTriggerEnter(Collider& other) {
  if (!other.GetGameObject()->CompareTag("checkpoint")) return;
  if (checkpointpath != nullptr) checkpointpath->SetActive(false);
}

void CheckPointScript::Reflect(ClassBuilder<CheckPointScript>& c) {
  c.COACHLINE_FIELD(CheckPointScript, checkpointpath);
}

COACHLINE_COMPONENT(CheckPointScript);

}  // namespace game
