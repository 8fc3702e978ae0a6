#pragma once

#include <string>

#include "level/CityLevel.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

/// The stunt courses played through the automation interface: start a course in the stunt
/// mode, put the bus where a test needs it, read what the player sees.
class StuntLevel : public CityLevel {
 protected:
  /// Height of the course's decks.
  static constexpr float kDeckY = 30.0f;

  /// Starts stunt course `level` as the player would reach it, with the objective confirmed.
  void StartCourse(int level, int mode = 2) {
    Ok("pref int SelectedMode " + std::to_string(mode));
    Ok("pref int CurrentLevel " + std::to_string(level));
    Ok("pref int totalLevels " + std::to_string(level));
    StartLevel("Level" + std::to_string(level));
    ConfirmObjective();
    Frames(1);
  }

  /// Puts the bus at `position`, keeping its heading and speed.
  void PutBus(engine::Vec3 position) {
    Ok("set Cars/Bus01 position " + std::to_string(position.x) + " " + std::to_string(position.y) + " " +
       std::to_string(position.z));
  }
  /// Puts the bus standing on the deck where object `path` is.
  void PutBusAt(const std::string& path, float ahead = 0.0f) {
    engine::Vec3 at = Object(path)->GetTransform().GetPosition();
    PutBus({at.x, kDeckY + 0.15f, at.z + ahead});
  }
  /// The pedal and steering values as the HUD sends them.
  void Pedal(float race) { Ok("call #VehicleInput VehicleStandardInput SetRaceInput " + std::to_string(race)); }
  void Steer(float steer) { Ok("call #VehicleInput VehicleStandardInput SetSteerInput " + std::to_string(steer)); }

  float TimeScale() { return Ok("state")["timeScale"].get<float>(); }
  double GameTime() { return Ok("state")["time"].get<double>(); }
  float FieldOfView() { return engine::Camera::GetMain()->fieldOfView; }
  engine::VehicleCameraController& ChaseCamera() {
    return *Object("Main Camera")->GetComponent<engine::VehicleCameraController>();
  }
  float BusSpeed() { return glm::length(Bus()->GetComponent<engine::Rigidbody>()->GetVelocity()); }
  float Fuel() { return Fill("HUD/nitrobar/Fill"); }
  /// Log lines since the last call that are exactly `text`.
  int CountLines(const std::string& text) {
    int count = 0;
    for (const std::string& line : DrainLog()) count += line == text ? 1 : 0;
    return count;
  }
};

}  // namespace game
