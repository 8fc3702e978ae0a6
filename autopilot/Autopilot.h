#pragma once

#include <optional>
#include <string>
#include <vector>

#include "state/Game.h"

namespace engine {
class Rigidbody;
class VehicleController;
}  // namespace engine

namespace game {

class AutopilotRoute;
class AutopilotStunt;

/// The test driver. Switched on by the automation command `autopilot on` (never in normal
/// play), it drives the selected bus along the scene's AutopilotRoute with the player's own
/// operations: the pedal and steering values go to the bus's VehicleStandardInput as the HUD
/// buttons send them, and a door button that is offered is tapped through the UI like a finger
/// would. It waits for the objective to be confirmed, pulls up at every stop of the route, waits
/// there until the stop lets the bus go, and lets go of the pedals when the run is over.
class Autopilot : public engine::Component {
 public:
  enum class Phase { WaitingForStart, Driving, AtStop, Finished };

  /// Planned braking towards a slower point or a stop, m/s².
  float deceleration = 1.6f;
  /// Distance ahead of the bus that the steering aims at: at least this, growing with speed.
  float minLookAhead = 6.0f;
  float lookAheadPerSpeed = 0.6f;
  /// How close to a stop's point, metres, counts as pulled up.
  float stopRadius = 1.2f;

  /// What the driver is doing, for testers: "waiting", "driving", "stop" or "finished".
  std::string state = "waiting";

  Phase GetPhase() const { return phase_; }
  /// Index of the route point the bus is heading for.
  int GetTargetPoint() const { return segment_ + 1; }

  void Start() override;
  void LateUpdate() override;

  /// Installs the `autopilot on|off` hook on an engine.
  static void Install(engine::Engine& engine);
  /// Switches the driver of the active scene on or off; the error when it cannot drive there.
  static std::optional<std::string> Switch(bool on);

  static void Reflect(engine::ClassBuilder<Autopilot>& c);

 private:
  void SetPhase(Phase phase);
  bool FindBus();
  void Drive(float steer, float race);
  void DriveAlongRoute();
  void WaitAtStop();
  /// Taps a shown door button once per showing; true when one was tapped.
  bool TapDoorButton();
  /// Looks up the scene's door buttons.
  void FindDoorButtons();
  /// The next stop at or after the segment end, or the last point.
  size_t NextStop() const;
  /// Path length from the bus's place on the route to point `index`.
  float DistanceTo(size_t index, engine::Vec3 position) const;
  engine::Vec3 LookAheadPoint(engine::Vec3 position, float distance, size_t stop) const;

  engine::Ref<AutopilotRoute> route_;
  engine::Ref<AutopilotStunt> stunt_;  // the stunt course's skills; null elsewhere
  engine::Ref<engine::GameObject> bus_;
  engine::Ref<engine::VehicleController> vehicle_;
  engine::Ref<engine::Rigidbody> body_;
  engine::Ref<engine::GameObject> input_;
  Phase phase_ = Phase::WaitingForStart;
  int segment_ = 0;      // the bus is on the way from point segment_ to segment_ + 1
  int stopPoint_ = -1;   // the stop being served, while AtStop
  bool locked_ = false;  // the stop has locked the bus in its bay
  engine::Ref<engine::GameObject> tappedDoor_;
  std::vector<engine::Ref<engine::Button>> doorButtons_;  // buttons of the scene that open a stop's doors
  uint64_t doorButtonsVersion_ = ~uint64_t{0};            // the scene's components when they were looked up
  float wheelbase_ = 6.0f;
  float lastRace_ = 0.0f;
  bool racePressed_ = false;  // a pedal value has been sent since the last release
  bool off_ = false;
};

}  // namespace game
