/*
 * Hands play from the walking driver to the attendant in timed steps. The trigger opens the
 * dialog, and its OK starts two independent timers: the keychange routine, which swaps the key
 * objects, and a delayed call to parkingboyscripthandler, which ends the shot and sets up the
 * attendant's walk. Scene references go through onfoot::SetActive, which skips null ones.
 */
#include "city/ParkingboyScript.h"

#include "city/ExitCarScript.h"
#include "city/HotelParkingScript.h"
#include "city/OnFoot.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace game {

void ParkingboyScript::OnTriggerEnter(Collider& other) {
  if (!other.GetGameObject()->CompareTag("parkingboy")) return;
  onfoot::SetActive(parkingboydialouge, true);
  Log::Info("parking boy is here");
}

void ParkingboyScript::parkingboyokbuttonclicked() {
  onfoot::SetActive(parkingcharacters, true);
  StartCoroutine(keychange());
  onfoot::SetActive(parkingcamera, true);
  for (GameObject* hidden : {parkingboydialouge, fakeparkingboy, myplayer, parkingboypath, arrow}) {
    onfoot::SetActive(hidden, false);
  }
  // With its collider off, this zone can no longer reopen the dialog after the OK.
  if (auto* zone = GetGameObject()->GetComponent<BoxCollider>()) zone->SetEnabled(false);
  if (auto* bay = FindObjectOfType<HotelParkingScript>()) {
    if (auto* bayZone = bay->GetGameObject()->GetComponent<BoxCollider>()) bayZone->SetEnabled(false);
  }
  onfoot::SetActive(maincamerahandle, false);
  // keychange swaps the keys at 1.2 s and this call comes at 3 s, so the shot shows the key in its
  // new hand for about 1.8 s. Raising kKeyChangeTime above kHandOverDelay would put the swap after
  // the shot.
  Invoke("parkingboyscripthandler", kHandOverDelay);
}

Routine ParkingboyScript::keychange() {
  onfoot::SetActive(businessmankey, true);
  co_await WaitForSeconds{kKeyChangeTime};
  onfoot::SetActive(businessmankey, false);
  onfoot::SetActive(valletboykey, true);
}

void ParkingboyScript::parkingboyscripthandler() {
  onfoot::SetActive(parkingcamera, false);
  onfoot::SetActive(maincamerahandle, true);
  onfoot::SetActive(parkingcharacters, false);
  onfoot::SetActive(parkingboyoriginal, true);
  // Needs a vehicle camera in the scene and a non-null pivot; otherwise the camera keeps its
  // earlier target while the steps below still run.
  onfoot::FollowWalker(parkingboycamerapivot);
  onfoot::SetActive(finalparkingpath, true);
  onfoot::SetActive(finalparkingbay, true);
  if (auto* driver = FindObjectOfType<ExitCarScript>()) {
    // The driver component gets the attendant and his camera point together, replacing its earlier
    // walker references now that myplayer is hidden.
    driver->player = parkingboyoriginal;
    driver->playerCom = parkingboyoriginalcom;
  }
}

void ParkingboyScript::Reflect(ClassBuilder<ParkingboyScript>& c) {
  // The op "parkingboyscripthandler" has the name that the OK handler passes to Invoke, so both
  // strings must change together.
  c.COACHLINE_FIELD(ParkingboyScript, fakeparkingboy)
      .COACHLINE_FIELD(ParkingboyScript, parkingboyoriginal)
      .COACHLINE_FIELD(ParkingboyScript, myplayer)
      .COACHLINE_FIELD(ParkingboyScript, parkingboydialouge)
      .COACHLINE_FIELD(ParkingboyScript, parkingboycamerapivot)
      .COACHLINE_FIELD(ParkingboyScript, parkingboypath)
      .COACHLINE_FIELD(ParkingboyScript, finalparkingpath)
      .COACHLINE_FIELD(ParkingboyScript, finalparkingbay)
      .COACHLINE_FIELD(ParkingboyScript, parkingboyoriginalcom)
      .COACHLINE_FIELD(ParkingboyScript, arrow)
      .COACHLINE_FIELD(ParkingboyScript, parkingcharacters)
      .COACHLINE_FIELD(ParkingboyScript, parkingcamera)
      .COACHLINE_FIELD(ParkingboyScript, maincamerahandle)
      .COACHLINE_FIELD(ParkingboyScript, businessmankey)
      .COACHLINE_FIELD(ParkingboyScript, valletboykey)
      .Op("parkingboyokbuttonclicked", &ParkingboyScript::parkingboyokbuttonclicked)
      .Op("parkingboyscripthandler", &ParkingboyScript::parkingboyscripthandler);
}

COACHLINE_COMPONENT(ParkingboyScript);

}  // namespace game
