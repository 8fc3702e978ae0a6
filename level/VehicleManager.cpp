/*
 * Picks the bus to drive and connects everything that follows it. Start gathers the buses, brakes
 * them all, then activates the saved choice and hands it to SelectVehicle, which releases the
 * brake, adds sounds and doors, and points the input and camera at it. current_ remembers the
 * driven index, so a later selection can brake the bus it replaces.
 */
#include "level/VehicleManager.h"

#include "controls/VehicleStandardInput.h"
#include "level/BusDoors.h"
#include "level/BusSounds.h"
#include "level/CameraViewScript.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {

void VehicleManager::Start() {
  // Found first, because DisableVehicle and SelectVehicle both route this input.
  if (standardInput == nullptr) standardInput = FindObjectOfType<VehicleStandardInput>();
  AssignCars();
  // Saved bus numbers count from 1 and the list from 0: bus 3 is index 2, and with nothing saved
  // index 0 is used.
  defaultVehicle = Preferences::GetInt(keys::kSelectedBus, 1) - 1;
  for (VehicleController* vehicle : vehicles) DisableVehicle(vehicle);
  // A bus number without a bus (a value the garage never writes) selects nothing.
  if (defaultVehicle < 0 || defaultVehicle >= static_cast<int>(vehicles.size())) return;
  VehicleController* chosen = vehicles[static_cast<size_t>(defaultVehicle)];
  if (chosen == nullptr) return;
  // SelectVehicle does not activate the bus itself.
  chosen->GetGameObject()->SetActive(true);
  SelectVehicle(defaultVehicle);
}

void VehicleManager::AssignCars() {
  GameObject* cars = GameObject::FindWithTag("Cars");
  if (cars == nullptr) return;
  // The scene sizes the list; a short one grows rather than leaving buses out.
  if (vehicles.size() < static_cast<size_t>(cars->GetChildCount()))
    vehicles.resize(static_cast<size_t>(cars->GetChildCount()));
  for (int i = 0; i < cars->GetChildCount(); ++i) {
    // A child without a controller leaves an empty slot, so an index still matches the child's
    // position; users of the list check for null.
    vehicles[static_cast<size_t>(i)] = cars->GetChild(i)->GetComponent<VehicleController>();
  }
}

void VehicleManager::DisableVehicle(VehicleController* vehicle) {
  if (vehicle == nullptr) return;
  // The input is released only if it drives this very vehicle, so braking another bus leaves the
  // driven one under control.
  if (standardInput != nullptr && standardInput->target == vehicle) standardInput->target = nullptr;
  vehicle->throttleInput = 0.0f;
  vehicle->brakeInput = 1.0f;
}

void VehicleManager::SelectVehicle(int index) {
  if (index < 0 || index >= static_cast<int>(vehicles.size())) return;
  VehicleController* vehicle = vehicles[static_cast<size_t>(index)];
  if (vehicle == nullptr) return;
  // Selecting the driven bus again skips this, so its input is not detached.
  if (current_ >= 0 && current_ != index) DisableVehicle(vehicles[static_cast<size_t>(current_)]);
  current_ = index;
  vehicle->brakeInput = 0.0f;
  GameObject* bus = vehicle->GetGameObject();
  // Added only when absent, so selecting a bus twice does not double its components.
  if (bus->GetComponent<BusSounds>() == nullptr) bus->AddComponent<BusSounds>();
  if (bus->GetComponent<BusDoors>() == nullptr) bus->AddComponent<BusDoors>();
  if (standardInput != nullptr) standardInput->target = vehicle;
  if (cameraController != nullptr) {
    cameraController->target = &vehicle->GetTransform();
    // A bus without its own view settings keeps the camera's present distance and height.
    if (const auto* view = vehicle->GetGameObject()->GetComponent<VehicleViewConfig>()) {
      cameraController->distance = view->viewDistance;
      cameraController->height = view->viewHeight;
    }
    cameraController->ResetCamera();
    // Comes last because it copies the distance and height set above.
    UseCameraViews(*vehicle);
  }
}

// Needs cameraController to be set; SelectVehicle checks that before calling.
void VehicleManager::UseCameraViews(VehicleController& vehicle) {
  GameObject* camera = cameraController->GetGameObject();
  auto* views = camera->GetComponent<CameraViewScript>();
  if (views == nullptr) views = camera->AddComponent<CameraViewScript>();
  views->bus = &vehicle.GetTransform();
  views->busDistance = cameraController->distance;
  views->busHeight = cameraController->height;
  views->Refresh();
}

VehicleController* VehicleManager::GetCurrentVehicle() const {
  if (current_ < 0 || current_ >= static_cast<int>(vehicles.size())) return nullptr;
  return vehicles[static_cast<size_t>(current_)];
}

void VehicleManager::Reflect(ClassBuilder<VehicleManager>& c) {
  c.COACHLINE_FIELD(VehicleManager, vehicles)
      .COACHLINE_FIELD(VehicleManager, defaultVehicle)
      .COACHLINE_FIELD(VehicleManager, cameraController)
      .COACHLINE_FIELD(VehicleManager, standardInput)
      .COACHLINE_OP(VehicleManager, AssignCars)
      .COACHLINE_OP(VehicleManager, SelectVehicle);
}

COACHLINE_COMPONENT(VehicleManager);

}  // namespace game
