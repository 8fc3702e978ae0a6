#include "controls/VehicleStandardInput.h"

#include <algorithm>

#include "state/GameSettings.h"
#include "state/PlayRun.h"
#include "state/RunBounds.h"

using namespace engine;

namespace game {
namespace {
// Pedal and speed values within this of zero count as none.
constexpr float kThreshold = 0.1f;
}  // namespace

void VehicleStandardInput::OnEnable() {
  // A target already assigned is kept; if none is found, Update and FixedUpdate do nothing.
  if (target == nullptr) target = GetGameObject()->GetComponent<VehicleController>();
}

void VehicleStandardInput::Start() {
  latched_ = 0.0f;
  MyRaceInput = 0.0f;
  MySteerInput = 0.0f;
  myhandbrakeinput = 0.0f;
}

void VehicleStandardInput::Update() {
  // A pedal kept down by a tap lets go when the run is over: the bus must not drive on under
  // the result.
  if (latched_ != 0.0f && PlayRun::IsCurrentDecided()) {
    latched_ = 0.0f;
    SetRaceInput(0.0f);
  }
  if (target == nullptr) return;
  const std::optional<Key> key = KeyFromName(resetVehicleKey);
  if (key && Input::GetKeyDown(*key)) ResetCar();
}

void VehicleStandardInput::FixedUpdate() {
  if (target == nullptr) return;
  // The axes are only read inside the engine's editor, which the game never runs in.
  float steer = std::clamp(MySteerInput, -1.0f, 1.0f);
  const float forward = Clamp01(MyRaceInput);
  const float reverse = Clamp01(0.0f - MyRaceInput);

  float handbrake = myhandbrakeinput;
  float forwardInput = forward;
  float reverseInput = reverse;
  if (PlayRun::Values().stuntFinished) {
    steer = -1.0f;
    handbrake = 1.0f;
  } else if (PlayRun::IsCurrentDecided()) {
    // The run is over: whatever is still held (a key, a finger on a hidden pedal) drives no more.
    steer = 0.0f;
    forwardInput = 0.0f;
    reverseInput = 0.0f;
  }

  float throttle = 0.0f;
  float brake = 0.0f;
  const float speed = target->GetSpeed();
  if (continuousForwardAndReverse) {
    if (speed > kThreshold) {
      throttle = forwardInput;
      brake = reverseInput;
    } else if (reverseInput > kThreshold) {
      throttle = -reverseInput;
    } else if (forwardInput > kThreshold) {
      if (speed < -kThreshold) {
        brake = forwardInput;  // the accelerator first stops a bus rolling backwards
      } else {
        throttle = forwardInput;
      }
    }
  } else if (Input::GetKey(Key::LeftControl) || Input::GetKey(Key::RightControl)) {
    throttle = -reverseInput;
  } else {
    throttle = forwardInput;
    brake = reverseInput;
  }

  target->steerInput = steer;
  target->throttleInput = throttle;
  target->brakeInput = brake;
  target->handbrakeInput = handbrake;
  if (m_doReset) {
    // In a play scene the bus goes back to its last safe place on the road; either way a reset
    // acts only on or near the ground, never as a lift in the air.
    if (RunBounds* bounds = RunBounds::InScene()) {
      bounds->RequestReset(*target);
    } else {
      target->ResetVehicle();
    }
    m_doReset = false;
  }
}

void VehicleStandardInput::SetSteerInput(float steer) {
  MySteerInput = steer;
}

void VehicleStandardInput::SetRaceInput(float race) {
  // Stored before the early returns, so the pedal works even without a target or brake lights.
  MyRaceInput = race;
  if (target == nullptr) return;
  Transform* flare = target->GetTransform().Find("body/BackLightFlare");
  if (flare == nullptr) return;
  const bool on = race < 0.0f;
  if (auto* light = flare->GetGameObject().GetComponent<LensFlare>()) light->SetEnabled(on);
  // The second lamp is a child of the first flare, so it is found only through it.
  if (Transform* second = flare->GetChild(0)) {
    if (auto* light = second->GetGameObject().GetComponent<LensFlare>()) light->SetEnabled(on);
  }
}

void VehicleStandardInput::ResetCar() {
  // On foot, in a dialog or after the result the bus is not the player's to move.
  if (!PlayRun::PlayerDrives()) return;
  m_doReset = true;
}

void VehicleStandardInput::PedalDown(float race) {
  if (!GameSettings::IsOn(Setting::LatchPedals)) {
    latched_ = 0.0f;
    SetRaceInput(race);
    return;
  }
  // A second tap on the pedal that is kept down lets it go.
  latched_ = latched_ == race ? 0.0f : race;
  SetRaceInput(latched_);
}

void VehicleStandardInput::PedalUp() {
  if (GameSettings::IsOn(Setting::LatchPedals) && latched_ != 0.0f) return;
  SetRaceInput(0.0f);
}

void VehicleStandardInput::Reflect(ClassBuilder<VehicleStandardInput>& c) {
  c.COACHLINE_FIELD(VehicleStandardInput, target)
      .COACHLINE_FIELD(VehicleStandardInput, continuousForwardAndReverse)
      .COACHLINE_FIELD(VehicleStandardInput, steerAxis)
      .COACHLINE_FIELD(VehicleStandardInput, throttleAndBrakeAxis)
      .COACHLINE_FIELD(VehicleStandardInput, handbrakeAxis)
      .COACHLINE_FIELD(VehicleStandardInput, resetVehicleKey)
      .COACHLINE_FIELD(VehicleStandardInput, MyRaceInput)
      .COACHLINE_FIELD(VehicleStandardInput, MySteerInput)
      .COACHLINE_FIELD(VehicleStandardInput, myhandbrakeinput)
      .COACHLINE_FIELD(VehicleStandardInput, m_doReset)
      .COACHLINE_OP(VehicleStandardInput, SetSteerInput)
      .COACHLINE_OP(VehicleStandardInput, SetRaceInput)
      .COACHLINE_OP(VehicleStandardInput, ResetCar)
      .COACHLINE_OP(VehicleStandardInput, PedalDown)
      .COACHLINE_OP(VehicleStandardInput, PedalUp);
}

COACHLINE_COMPONENT(VehicleStandardInput);

}  // namespace game
