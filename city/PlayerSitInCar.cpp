#include "city/PlayerSitInCar.h"

#include "city/ExitCarScript.h"
#include "city/OnFoot.h"
#include "level/GameplayScript.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace game {
namespace {
// The same tag that the hotel bays test for, so the bus must carry it for both to work.
constexpr const char* kBusTag = "sitcar";
}  // namespace

// Bus 2 gives carCom2 and bus 5 gives extraCarCom[0]. The result is null when the number has no
// camera point.
GameObject* PlayerSitInCar::CarComFor(int bus) const {
  return onfoot::ForBus<GameObject>(bus, {carCom1, carCom2, carCom3, carCom4}, extraCarCom);
}

void PlayerSitInCar::OnTriggerEnter(Collider& other) {
  if (!other.GetGameObject()->CompareTag(kBusTag)) return;
  onfoot::SetActive(enterCarButton, true);
  Log::Info("here");
}

// Any collider's exit hides the button, even with the bus still in reach; this brings it back on
// the next call for the bus.
void PlayerSitInCar::OnTriggerStay(Collider& other) {
  // Only the bus keeps the button up: a wall or a tree beside the walker is no way in.
  if (!other.GetGameObject()->CompareTag(kBusTag)) return;
  onfoot::SetActive(enterCarButton, true);
}

void PlayerSitInCar::OnTriggerExit(Collider& other) {
  // Only the bus leaving takes the button away: the walker stepping out of a bay's volume (or past
  // a tree) beside the door does not.
  if (!other.GetGameObject()->CompareTag(kBusTag)) return;
  onfoot::SetActive(enterCarButton, false);
}

void PlayerSitInCar::EnterButtonClicked() {
  auto* driver = FindObjectOfType<ExitCarScript>();
  if (PlayRun* run = PlayRun::Current()) run->SetOnFoot(false);
  if (driver != nullptr) onfoot::SetActive(driver->speedmeter, true);
  if (GameObject* point = CarComFor(onfoot::SelectedBus())) onfoot::FollowBus(point);
  if (GameplayScript::instance != nullptr) GameplayScript::instance->ShowGameButtons();
  // The HUD's controls come back without the start's distance panel, as after the objective
  // and the pause menu.
  if (GameObject* panel = GameObject::Find("Meter")) panel->SetActive(false);
  onfoot::SetActive(joystick, false);
  onfoot::SetActive(player, false);
  onfoot::SetActive(enterCarButton, false);
  onfoot::SetActive(exitButton, true);
  if (driver != nullptr) driver->CarKinematicFalse();
}

void PlayerSitInCar::Reflect(ClassBuilder<PlayerSitInCar>& c) {
  c.COACHLINE_FIELD(PlayerSitInCar, carCom1)
      .COACHLINE_FIELD(PlayerSitInCar, carCom2)
      .COACHLINE_FIELD(PlayerSitInCar, carCom3)
      .COACHLINE_FIELD(PlayerSitInCar, carCom4)
      .COACHLINE_FIELD(PlayerSitInCar, player)
      .COACHLINE_FIELD(PlayerSitInCar, enterCarButton)
      .COACHLINE_FIELD(PlayerSitInCar, joystick)
      .COACHLINE_FIELD(PlayerSitInCar, exitButton)
      .COACHLINE_FIELD(PlayerSitInCar, extraCarCom)
      .Op("EnterButtonClicked", &PlayerSitInCar::EnterButtonClicked);
}

COACHLINE_COMPONENT(PlayerSitInCar);

}  // namespace game
