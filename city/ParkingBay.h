#pragma once

#include <vector>

#include "state/Game.h"

// What the two kinds of bus stop share: taking the buses from the bus group, locking them into
// a bay, letting them go again, and sending a bay's first passenger on its way.
namespace game::bay {

/// Number of bus objects that a stop takes from the bus group when it starts.
inline constexpr int kBusesTaken = 4;

/// Sets `buses[0]` ... `buses[3]` to the first four children of the scene object "Cars".
/// Entries past those keep their scene values; with fewer children only those that exist are
/// taken, growing the list as far as needed.
void TakeBusesFromCars(std::vector<engine::Ref<engine::GameObject>>& buses, const char* who);

/// Moves every bus to the bay's x and z (keeping its own height), gives it the bay's rotation
/// and makes its rigid body kinematic: frozen in the bay, facing the bay's direction.
void LockBuses(const std::vector<engine::Ref<engine::GameObject>>& buses, const engine::Transform& bayTransform);

/// Makes the buses' rigid bodies move with physics again.
void ReleaseBuses(const std::vector<engine::Ref<engine::GameObject>>& buses);

/// In the bay's child "Characters", enables the first child's path mover and sets its
/// animator's "walk": the passenger starts along its path.
void StartFirstPassenger(engine::GameObject& bayObject, const char* who);

/// The gauge's fill amount; 0 when the stop has no gauge.
float GaugeValue(const engine::Image* gauge);
void SetGaugeValue(engine::Image* gauge, float value);
void ShowGauge(engine::Image* gauge, bool shown);

/// True when the collider's object carries the bus's tag "Player".
bool IsBus(const engine::Collider& other);

}  // namespace game::bay
