/*
 * Gives bus stops their shared steps as free functions that keep no state: the caller passes in
 * its bus list, bay and gauge. ParkingStop fills the list at its start, reads and writes the gauge
 * while the bus waits, and locks the buses once it is full. Releasing them later undoes only the
 * freeze, not the move into the bay.
 */
#include "city/ParkingBay.h"

#include <algorithm>
#include <string>

#include "level/BusDoors.h"
#include "level/BusSounds.h"
#include "platform/core/Animator.h"
#include "platform/packages/pathfollower/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace game::bay {

void TakeBusesFromCars(std::vector<Ref<GameObject>>& buses, const char* who) {
  GameObject* cars = GameObject::Find("Cars");
  if (cars == nullptr) {
    Log::Error(std::string(who) + ": no active object 'Cars'");
    return;
  }
  const int taken = std::min(kBusesTaken, cars->GetChildCount());
  // The list only grows: with two children an empty list becomes two long, while a list of six
  // keeps its size and its last two entries.
  if (static_cast<int>(buses.size()) < taken) buses.resize(static_cast<size_t>(taken), nullptr);
  for (int i = 0; i < taken; ++i) buses[static_cast<size_t>(i)] = cars->GetChild(i);
}

void LockBuses(const std::vector<Ref<GameObject>>& buses, const Transform& bayTransform) {
  const Vec3 bay = bayTransform.GetPosition();
  const Quat rotation = bayTransform.GetRotation();
  for (GameObject* bus : buses) {
    if (bus == nullptr) continue;
    Transform& t = bus->GetTransform();
    // Only x and z come from the bay: a bus at height 1.5 locked into a bay at (10, 0, 20) ends at
    // (10, 1.5, 20).
    t.SetPosition(Vec3{bay.x, t.GetPosition().y, bay.z});
    t.SetRotation(rotation);
    if (auto* body = bus->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
  }
}

void ReleaseBuses(const std::vector<Ref<GameObject>>& buses) {
  for (GameObject* bus : buses) {
    if (bus == nullptr) continue;
    if (auto* body = bus->GetComponent<Rigidbody>()) body->SetIsKinematic(false);
  }
  // The doors close as the bus is let go.
  if (BusDoors* doors = FindObjectOfType<BusDoors>()) doors->Close();
}

void StartFirstPassenger(GameObject& bayObject, const char* who) {
  // The doors open as the first passenger sets off.
  if (BusSounds* sounds = FindObjectOfType<BusSounds>()) sounds->PlayDoor();
  // Sound and doors come before the search for a passenger, so they do not depend on finding one.
  if (BusDoors* doors = FindObjectOfType<BusDoors>()) doors->Open();
  GameObject* characters = bayObject.FindChild("Characters");
  GameObject* passenger = characters != nullptr ? characters->GetChild(0) : nullptr;
  if (passenger == nullptr) {
    Log::Error(std::string(who) + ": bay '" + bayObject.GetName() + "' has no passenger under 'Characters'");
    return;
  }
  if (auto* mover = passenger->GetComponent<PathFollower>()) mover->SetEnabled(true);
  if (auto* animator = passenger->GetComponent<Animator>()) animator->SetBool("walk", true);
}

float GaugeValue(const Image* gauge) {
  // A missing gauge reads as 0, which ParkingStop::Update takes as not yet full, so it does not
  // begin the stop.
  return gauge != nullptr ? gauge->GetFillAmount() : 0.0f;
}

void SetGaugeValue(Image* gauge, float value) {
  if (gauge != nullptr) gauge->SetFillAmount(value);
}

void ShowGauge(Image* gauge, bool shown) {
  if (gauge != nullptr) gauge->GetGameObject()->SetActive(shown);
}

bool IsBus(const Collider& other) {
  // The valet's final bay tests for "sitcar" instead, so the two kinds of bay recognise the bus by
  // different tags.
  return other.GetGameObject()->CompareTag("Player");
}

}  // namespace game::bay
