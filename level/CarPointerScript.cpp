/*
 * Start looks the selected bus up once, and Update copies its ground position and heading to the
 * marker, or does nothing without a bus.
 */
#include "level/CarPointerScript.h"

#include "state/PrefKeys.h"

using namespace engine;

namespace game {

void CarPointerScript::Start() {
  CarsParent = GameObject::Find("Cars");
  if (CarsParent == nullptr) return;
  // Saved numbers count from 1, so with nothing saved this takes child 0.
  SelectedCar = CarsParent->GetChild(Preferences::GetInt(keys::kSelectedBus, 1) - 1);
}

void CarPointerScript::Update() {
  if (SelectedCar == nullptr) return;
  Transform& marker = GetTransform();
  const Transform& bus = SelectedCar->GetTransform();
  const Vec3 busPosition = bus.GetPosition();
  marker.SetPosition(Vec3(busPosition.x, marker.GetPosition().y, busPosition.z));
  // Only the yaw follows the bus; the marker keeps its own pitch, and its roll is held at 90
  // degrees.
  marker.SetEulerAngles(Vec3(marker.GetEulerAngles().x, bus.GetEulerAngles().y, 90.0f));
}

void CarPointerScript::Reflect(ClassBuilder<CarPointerScript>& c) {
  c.COACHLINE_FIELD(CarPointerScript, CarsParent).COACHLINE_FIELD(CarPointerScript, SelectedCar);
}

COACHLINE_COMPONENT(CarPointerScript);

}  // namespace game
