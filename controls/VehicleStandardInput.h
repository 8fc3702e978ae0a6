#pragma once

#include <string>

#include "platform/vehicle/VehicleController.h"
#include "state/Game.h"

namespace game {

/// The vehicle kit's input component as this game drives it: the on-screen steering and pedal
/// values reach the bus's vehicle controller every physics step. One pedal value serves both
/// pedals (positive accelerates, negative brakes and then reverses), the brake lights glow while
/// the brake pedal is held, and once the stunt course is finished the bus is held in full left
/// lock with the handbrake on.
class VehicleStandardInput : public engine::Component {
 public:
  /// The vehicle driven; the controller on this object when unset at enable time.
  engine::Ref<engine::VehicleController> target;
  /// One pedal for braking and reversing (true) or the keyboard's separate mapping (false).
  bool continuousForwardAndReverse = true;
  /// Input axes of the engine's editor; never read on the devices the game runs on.
  std::string steerAxis = "Horizontal";
  std::string throttleAndBrakeAxis = "Vertical";
  std::string handbrakeAxis = "Jump";
  /// Key that asks for the vehicle to be put back on its wheels.
  std::string resetVehicleKey = "Return";
  /// Last pedal value from the HUD: > 0 accelerator, < 0 brake or reverse, 0 released.
  float MyRaceInput = 0.0f;
  /// Last steering value, -1 full left to +1 full right.
  float MySteerInput = 0.0f;
  /// Handbrake outside the stunt finish; no control sets it.
  float myhandbrakeinput = 0.0f;
  /// A reset waits for the next physics step.
  bool m_doReset = false;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void SetSteerInput(float steer);
  /// Stores the pedal value and switches the brake lights of the target.
  void SetRaceInput(float race);
  void ResetCar();
  /// A HUD pedal went down (`race` 1 the accelerator, -1 the brake) or up. Held pedals press
  /// while held; with the "LatchPedals" setting a tap keeps the pedal down until it, or the
  /// other pedal, is tapped again.
  void PedalDown(float race);
  void PedalUp();

  static void Reflect(engine::ClassBuilder<VehicleStandardInput>& c);

 private:
  float latched_ = 0.0f;  // the pedal a tap keeps down; 0 for none
};

}  // namespace game
