/*
 * Turns the bus's motion and inputs into sound, with captions for the horn, brakes, thuds and
 * doors. Start gives each sound its own child source, so they can overlap. Update then reads the
 * vehicle once a frame and passes the values to one helper per sound, while collisions, the doors
 * and the horn calls arrive from outside. The horn keeps its state between frames, so a press can
 * outlast the call that began it.
 */
#include "level/BusSounds.h"

#include <algorithm>
#include <cmath>

#include "level/Subtitles.h"
#include "platform/input/InputBindings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "state/PlayRun.h"

using namespace engine;

namespace game {

// Reverse revs like forward, since only the size of the speed counts. Standing still off the
// throttle gives kIdlePitch, and full throttle adds 0.15 at any speed.
float BusSounds::EnginePitch(float speed, float throttle) {
  const float revs = std::clamp(std::abs(speed) / kFullRevsSpeed, 0.0f, 1.0f);
  return kIdlePitch + kPitchRise * revs + 0.15f * std::clamp(throttle, 0.0f, 1.0f);
}

AudioSource* BusSounds::MakeSource(const char* name, const char* clip, bool loop) {
  GameObject* child = GetGameObject()->FindChild(name);
  // An existing child or source of that name is reused, so a scene can supply its own, but its
  // clip and loop are overwritten.
  if (child == nullptr) child = GetGameObject()->CreateChild(name);
  auto* source = child->GetComponent<AudioSource>();
  if (source == nullptr) source = child->AddComponent<AudioSource>();
  source->clip = clip;
  source->loop = loop;
  return source;
}

void BusSounds::Start() {
  vehicle_ = GetGameObject()->GetComponent<engine::VehicleController>();
  body_ = GetGameObject()->GetComponent<Rigidbody>();
  engine_ = MakeSource("EngineSound", "engine", true);
  brakes_ = MakeSource("BrakeSound", "brake_hiss", false);
  squeal_ = MakeSource("TyreSound", "squeal", true);
  thump_ = MakeSource("HitSound", "thump", false);
  horn_ = MakeSource("HornSound", "horn", true);
  door_ = MakeSource("DoorSound", "door", false);
}

void BusSounds::Update() {
  if (vehicle_ == nullptr) return;
  // Paused or frozen in a dialog: the engine falls silent with the game.
  const bool running = Time::TimeScale() > 0.0f && vehicle_->IsActiveAndEnabled();
  const float speed = vehicle_->GetSpeed();
  UpdateEngine(speed, std::abs(vehicle_->throttleInput), running);
  UpdateBrakes(running ? vehicle_->brakeInput : 0.0f, speed);
  UpdateSqueal(running);
  UpdateHorn(running);
}

// Also restarts a horn that is fading: volume returns to full and the shortest-honk count begins
// again, without restarting the clip. A negative hornFading_ means no fade is under way.
void BusSounds::StartHorn() {
  if (horn_ == nullptr) return;
  horn_->volume = 1.0f;
  if (!horn_->IsPlaying()) horn_->Play();
  hornSounded_ = 0.0f;
  hornFading_ = -1.0f;
  Subtitles::Say("[HORN]");
}

void BusSounds::UpdateHorn(bool running) {
  if (horn_ == nullptr) return;
  const bool canSound = running && PlayRun::PlayerDrives() && !PlayRun::IsCurrentDecided();
  // Forgets an on-screen press during a pause, so that one needs pressing again, while a bound key
  // still held afterwards counts as a new press.
  if (!canSound) hornButtonHeld_ = false;
  const bool held = canSound && (hornButtonHeld_ || engine::InputBindings::IsHeld(engine::InputAction::Horn));
  // A new press, or a press held on through a pause: the horn (again) from full.
  if (held && (!hornWasHeld_ || !horn_->IsPlaying())) StartHorn();
  hornWasHeld_ = held;
  if (!horn_->IsPlaying()) return;
  // Unscaled time, because the fade must still finish when a pause has set the time scale to 0.
  const float dt = Time::UnscaledDeltaTime();
  if (hornFading_ < 0.0f) {
    hornSounded_ += dt;
    // Let go (or paused, or the run is over): a short fade once the shortest honk is out.
    if (!held && (hornSounded_ >= kHornShortest || !canSound)) hornFading_ = 0.0f;
    return;
  }
  hornFading_ += dt;
  horn_->volume = std::max(0.0f, 1.0f - hornFading_ / kHornRelease);
  if (hornFading_ >= kHornRelease) {
    horn_->Stop();
    hornFading_ = -1.0f;
  }
}

void BusSounds::UpdateEngine(float speed, float throttle, bool running) {
  if (!running) {
    if (engine_->IsPlaying()) engine_->Stop();
    return;
  }
  if (!engine_->IsPlaying()) engine_->Play();
  engine_->pitch = EnginePitch(speed, throttle);
  // Runs from 0.35 when idling to 0.9 at full throttle and full revs.
  engine_->volume =
      0.35f + 0.35f * std::clamp(throttle, 0.0f, 1.0f) + 0.2f * std::min(std::abs(speed) / kFullRevsSpeed, 1.0f);
}

void BusSounds::UpdateBrakes(float brake, float speed) {
  // While the pedal is down this only adds up the time; the hiss is decided on the frame it comes
  // up.
  if (brake > 0.5f) {
    brakeHeld_ += Time::DeltaTime();
    return;
  }
  // Air let out as the pedal comes up after a real stop or slow-down, not a tap.
  if (brakeHeld_ >= kBrakeHold && std::abs(speed) < 15.0f) {
    brakes_->Play();
    Subtitles::Say("[BRAKES HISS]");
  }
  brakeHeld_ = 0.0f;
}

void BusSounds::UpdateSqueal(bool running) {
  float sideways = 0.0f, forward = 0.0f;
  if (body_ != nullptr) {
    const Vec3 v = body_->GetVelocity();
    sideways = std::abs(glm::dot(v, GetTransform().GetRight()));
    forward = std::abs(glm::dot(v, GetTransform().GetForward()));
  }
  // The forward minimum keeps a bus that is merely pushed sideways, almost standing, from
  // squealing.
  const bool sliding = running && sideways > kSqueal && forward > kSquealMinSpeed;
  if (sliding && !squeal_->IsPlaying()) squeal_->Play();
  if (!sliding && squeal_->IsPlaying()) squeal_->Stop();
  // Starts at 0.3 on the threshold and reaches full volume 2.8 above it.
  squeal_->volume = std::clamp((sideways - kSqueal) / 4.0f + 0.3f, 0.0f, 1.0f);
}

void BusSounds::OnDisable() {
  hornButtonHeld_ = false;
  hornFading_ = -1.0f;
  // These three loop, and with Update no longer running nothing else would stop them. They are
  // still null if Start has not run.
  for (AudioSource* s : {engine_, squeal_, horn_}) {
    if (s != nullptr) s->Stop();
  }
}

void BusSounds::OnCollisionEnter(const Collision& collision) {
  const float closing = glm::length(collision.relativeVelocity);
  if (thump_ == nullptr || closing < kThump) return;
  // The harder the hit the louder: a closing speed of 8 or more gives full volume, and 0.25 is the
  // floor.
  thump_->volume = std::clamp(closing / 8.0f, 0.25f, 1.0f);
  thump_->Play();
  Subtitles::Say("[THUD]");
}

void BusSounds::Horn() {
  // Sounds its shortest length, then fades as a released press does.
  StartHorn();
}

void BusSounds::HornButtonDown() {
  hornButtonHeld_ = true;
  StartHorn();
}

void BusSounds::HornButtonUp() {
  // Only drops the hold; UpdateHorn sees it next frame and fades the horn once its shortest length
  // is out.
  hornButtonHeld_ = false;
}

bool BusSounds::IsHornSounding() const {
  return horn_ != nullptr && horn_->IsPlaying();
}

void BusSounds::PlayDoor() {
  // The caption appears even when there is no source to play.
  if (door_ != nullptr) door_->Play();
  Subtitles::Say("[DOORS OPEN WITH A HISS]");
}

void BusSounds::Reflect(ClassBuilder<BusSounds>& c) {
  c.COACHLINE_OP(BusSounds, Horn).COACHLINE_OP(BusSounds, PlayDoor);
}

COACHLINE_COMPONENT(BusSounds);

}  // namespace game
