/*
 * Turns the held nitro button into thrust, fuel use and a wider view. The button handlers and
 * triggers mostly set flags, which the per-step and per-frame methods then act on. FixedUpdate
 * pushes, burns fuel and widens the view in Acceleration mode, while Update pushes in Impulse
 * mode, refills the bar and reacts when it is empty. The bar's fill amount is the only store of
 * fuel, and the thrust itself tests the button and the speed, not the fuel.
 */
#include "stunt/VehicleNitro.h"

#include "level/GameplayScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "state/GameSettings.h"
#include "state/PrefKeys.h"
#include "stunt/StuntCourse.h"

using namespace engine;

namespace game {

namespace {
void SetActiveIfAny(GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}
}  // namespace

// Checks the number before the cast, so an unknown value is logged and the current mode stays.
void VehicleNitro::SetModeValue(int m) {
  if (m == static_cast<int>(Mode::Acceleration) || m == static_cast<int>(Mode::Impulse)) {
    mode = static_cast<Mode>(m);
  } else {
    Log::Error("VehicleNitro on " + GetGameObject()->GetPath() + ": unknown mode " + std::to_string(m) + ", kept " +
               std::to_string(GetModeValue()));
  }
}

void VehicleNitro::OnEnable() {
  // Without a body, Speed reads 0 and both pushes are skipped.
  m_rigidbody = GetGameObject()->GetComponent<Rigidbody>();
}

void VehicleNitro::Start() {
  // Read once, so a later change of the preference does not reach a component that has already
  // started.
  Selectedmode = Preferences::GetInt(keys::kSelectedMode, 0);
}

float VehicleNitro::Speed() const {
  return m_rigidbody != nullptr ? glm::length(m_rigidbody->GetVelocity()) : 0.0f;
}

// With no bar the tank reads full, so neither the refill nor the empty-tank handling in Update
// runs.
float VehicleNitro::Fuel() const {
  return nitrobar != nullptr ? nitrobar->GetFillAmount() : 1.0f;
}

void VehicleNitro::SetFuel(float fill) {
  // The image keeps its fill within 0..1, so a drained bar reads exactly 0.
  if (nitrobar != nullptr) nitrobar->SetFillAmount(fill);
}

void VehicleNitro::SetNitroButtonActive(bool active) {
  // Called every frame while the tank is empty: the controller's own reference, not a scan.
  if (GameplayScript* controller = GameplayScript::instance) SetActiveIfAny(controller->nitrobutton, active);
}

void VehicleNitro::FixedUpdate() {
  const float dt = Time::DeltaTime();
  Camera* camera = Camera::GetMain();
  if (mode == Mode::Acceleration) {
    // At or above maxVelocity with the button held, neither branch runs: no push and no burn, but
    // isNitro keeps its value, so a widened view does not shrink.
    if (NitroClicked && Speed() < maxVelocity) {
      SetFuel(Fuel() - dt * kBurnRate);
      isNitro = true;
      if (m_rigidbody != nullptr) m_rigidbody->AddRelativeForce({0.0f, 0.0f, value}, ForceMode::Acceleration);
      // The widening view of the boost is a zoom too: left out for players who asked for none.
      if (camera != nullptr && !GameSettings::IsOn(Setting::NoSlowMotionZoom)) {
        // From 60 to 75 degrees at 40 degrees per second takes about 0.38 s; the second line cuts
        // off the overshoot of the last step.
        if (camera->fieldOfView < EndLook) camera->fieldOfView += dt * kWidenRate;
        if (camera->fieldOfView > EndLook) camera->fieldOfView = EndLook;
      }
    } else if (!NitroClicked) {
      isNitro = false;
    }
  }
  // Impulse mode does not set isNitro, so there the view rests at startLook. The way back from 75
  // to 60 degrees takes 0.25 s.
  if (camera != nullptr && !isNitro) {
    if (camera->fieldOfView > startLook) camera->fieldOfView -= dt * kNarrowRate;
    if (camera->fieldOfView < startLook) camera->fieldOfView = startLook;
  }
}

void VehicleNitro::Update() {
  const float dt = Time::DeltaTime();
  // Unlike the push in FixedUpdate, this one burns no fuel.
  if (mode == Mode::Impulse && NitroClicked && Speed() < maxVelocity && m_rigidbody != nullptr) {
    m_rigidbody->AddRelativeForce({0.0f, 0.0f, value}, ForceMode::VelocityChange);
  }
  // At 60 frames per second each frame adds 35 / 60, about 0.58, so an empty bar is full after two
  // frames. Refilling before the empty test keeps a bar inside a pickup from counting as empty.
  if (nitrobarimage && Fuel() < 1.0f) SetFuel(Fuel() + dt * kRefillRate);
  if (nitrobar == nullptr || Fuel() != 0.0f) return;
  if (Selectedmode == keys::kStuntMode) {
    SetNitroButtonActive(false);
    if (NitroClicked) {
      // The hidden button can no longer be released by the player: its sound stops here.
      if (GameplayScript* controller = GameplayScript::instance;
          controller != nullptr && controller->nitrobuttonsound) {
        controller->nitrobuttonsound->Stop();
      }
    }
    // Has to come after the test above: it clears NitroClicked, so the sound is stopped once
    // although this branch runs every frame while the bar is empty.
    NitroButtonClickedUp1();
  } else if (Selectedmode == keys::kCityMode) {
    SetNitroButtonActive(true);
  }
}

void VehicleNitro::OnTriggerEnter(Collider& other) {
  GameObject* object = other.GetGameObject();
  if (object->CompareTag(stunt::kNitroTag)) {
    // Only starts the refill; Update adds the fuel each frame until OnTriggerExit clears the flag.
    nitrobarimage = true;
    if (nitrobar != nullptr) nitrobar->SetEnabled(true);
    SetNitroButtonActive(true);
    // The can vanishes at once; the object goes when the bus leaves it.
    if (auto* renderer = object->GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
    if (GameObject* glow = object->FindChild("FireMobile")) glow->SetActive(false);
  }
  if (object->CompareTag(stunt::kBarriersTag)) {
    Log::Info("barrier");
    if (auto* body = object->GetComponent<Rigidbody>()) body->SetIsKinematic(false);
  }
}

void VehicleNitro::OnTriggerExit(Collider& other) {
  GameObject* object = other.GetGameObject();
  if (!object->CompareTag(stunt::kNitroTag)) return;
  nitrobarimage = false;
  // Deactivated only after the flag is cleared here, and from then on the pickup is out of play.
  object->SetActive(false);
}

void VehicleNitro::NitroButtonClickedDown1() {
  NitroClicked = true;
  SetActiveIfAny(Car1AfterBurner1, true);
  SetActiveIfAny(Car1AfterBurner2, true);
}

void VehicleNitro::NitroButtonClickedUp1() {
  NitroClicked = false;
  SetActiveIfAny(Car1AfterBurner1, false);
  SetActiveIfAny(Car1AfterBurner2, false);
}

void VehicleNitro::Reflect(ClassBuilder<VehicleNitro>& c) {
  // Goes through the integer accessors rather than the field, so a reflected mode gets the check
  // in SetModeValue.
  c.Property("mode", &VehicleNitro::GetModeValue, &VehicleNitro::SetModeValue)
      .COACHLINE_FIELD(VehicleNitro, value)
      .COACHLINE_FIELD(VehicleNitro, maxVelocity)
      .COACHLINE_FIELD(VehicleNitro, startLook)
      .COACHLINE_FIELD(VehicleNitro, EndLook)
      .COACHLINE_FIELD(VehicleNitro, nitrobar)
      .COACHLINE_FIELD(VehicleNitro, Car1AfterBurner1)
      .COACHLINE_FIELD(VehicleNitro, Car1AfterBurner2)
      .COACHLINE_FIELD(VehicleNitro, NitroClicked)
      .COACHLINE_FIELD(VehicleNitro, nitrobarimage)
      .COACHLINE_FIELD(VehicleNitro, isNitro)
      .COACHLINE_FIELD(VehicleNitro, Selectedmode)
      .Op("NitroButtonClickedDown1", &VehicleNitro::NitroButtonClickedDown1)
      .Op("NitroButtonClickedUp1", &VehicleNitro::NitroButtonClickedUp1);
}

COACHLINE_COMPONENT(VehicleNitro);

}  // namespace game
