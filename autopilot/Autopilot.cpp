#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "autopilot/AutopilotOnFoot.h"
#include "autopilot/AutopilotOnFootRoute.h"
#include "autopilot/AutopilotRoute.h"
#include "autopilot/AutopilotStunt.h"
#include "autopilot/AutopilotTraffic.h"
#include "level/GameplayScript.h"
#include "platform/core/OpBinding.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UiEvents.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace game {

namespace {

constexpr const char* kInputClass = "VehicleStandardInput";
constexpr const char* kDoorClass = "ParkingPositionScript";
constexpr const char* kDoorOp = "DoorOpenButtonClicked";
// Below this speed, m/s, a brake value would reverse the bus: the pedals are let go instead.
constexpr float kCreepSpeed = 0.3f;
// Slowest approach to a stop that is still ahead, m/s.
constexpr float kApproachSpeed = 1.2f;

Vec2 Flat(Vec3 v) {
  return {v.x, v.z};
}

/// The first active component of class `className` in the active scene; null when none.
Component* FindActiveComponent(const char* className) {
  Scene* scene = Engine::Get().GetActiveScene();
  if (scene == nullptr) return nullptr;
  for (Component* c : scene->GetComponents()) {
    if (c != nullptr && c->IsActiveAndEnabled() && c->GetClass().IsA(className)) return c;
  }
  return nullptr;
}

/// Where along segment a-b (0 at a, 1 at b) the point lies, in the ground plane.
float Along(Vec3 a, Vec3 b, Vec3 p) {
  const Vec2 ab = Flat(b - a);
  const float length2 = glm::dot(ab, ab);
  if (length2 < 1e-6f) return 1.0f;
  return glm::dot(Flat(p - a), ab) / length2;
}

}  // namespace

void Autopilot::SetPhase(Phase phase) {
  phase_ = phase;
  switch (phase) {
    case Phase::WaitingForStart:
      state = "waiting";
      break;
    case Phase::Driving:
      state = "driving";
      break;
    case Phase::AtStop:
      state = "stop";
      break;
    case Phase::Finished:
      state = "finished";
      break;
  }
}

bool Autopilot::FindBus() {
  if (bus_ != nullptr && bus_->IsActiveInHierarchy() && input_ != nullptr && input_->IsActiveInHierarchy()) return true;
  bus_ = nullptr;
  vehicle_ = nullptr;
  body_ = nullptr;
  input_ = nullptr;
  GameObject* cars = GameObject::Find("Cars");
  if (cars == nullptr) return false;
  for (const auto& child : cars->GetChildren()) {
    if (!child->IsActiveInHierarchy()) continue;
    if (auto* vehicle = child->GetComponent<VehicleController>()) {
      bus_ = child.get();
      vehicle_ = vehicle;
      body_ = child->GetComponent<Rigidbody>();
      break;
    }
  }
  Component* input = FindActiveComponent(kInputClass);
  input_ = input != nullptr ? input->GetGameObject() : nullptr;
  if (bus_ == nullptr || input_ == nullptr) return false;
  // The wheelbase, for the steering geometry: from the frontmost to the rearmost wheel.
  float front = -std::numeric_limits<float>::max();
  float rear = std::numeric_limits<float>::max();
  for (VehicleWheel* wheel : bus_->GetComponentsInChildren<VehicleWheel>(true)) {
    const float z = bus_->GetTransform().InverseTransformPoint(wheel->GetTransform().GetPosition()).z;
    front = std::max(front, z);
    rear = std::min(rear, z);
  }
  if (front - rear > 1.0f) wheelbase_ = front - rear;
  return true;
}

void Autopilot::Start() {
  route_ = FindObjectOfType<AutopilotRoute>();
  stunt_ = FindObjectOfType<AutopilotStunt>();
  SetPhase(Phase::WaitingForStart);
  segment_ = 0;
  if (route_ == nullptr || route_->points.size() < 2 || !FindBus()) return;
  // Join the route at the segment nearest to where the bus stands.
  const Vec3 position = bus_->GetTransform().GetPosition();
  float best = std::numeric_limits<float>::max();
  for (size_t k = 0; k + 1 < route_->points.size(); ++k) {
    const Vec3 a = route_->points[k];
    const Vec3 b = route_->points[k + 1];
    const float t = std::clamp(Along(a, b, position), 0.0f, 1.0f);
    const float d = glm::length(Flat(a + (b - a) * t - position));
    if (d < best - 0.5f) {
      best = d;
      segment_ = static_cast<int>(k);
    }
    if (route_->IsStop(k + 1)) break;  // never join beyond the first stop
  }
}

void Autopilot::Drive(float steer, float race) {
  if (input_ == nullptr) return;
  // The steering goes every frame, as the on-screen wheel sends it; a pedal only on a change,
  // as a held button does.
  if (auto error = CallOperation(*input_, kInputClass, "SetSteerInput", Value{steer})) {
    Log::Error("Autopilot: " + *error);
    return;
  }
  if (!racePressed_ || std::abs(race - lastRace_) > 0.02f) {
    CallOperation(*input_, kInputClass, "SetRaceInput", Value{race});
    lastRace_ = race;
    racePressed_ = true;
  }
}

size_t Autopilot::NextStop() const {
  const size_t count = route_->points.size();
  for (size_t i = static_cast<size_t>(segment_) + 1; i < count; ++i) {
    if (route_->IsStop(i)) return i;
  }
  return count - 1;
}

float Autopilot::DistanceTo(size_t index, Vec3 position) const {
  const auto& p = route_->points;
  const size_t next = static_cast<size_t>(segment_) + 1;
  const Vec3 a = p[next - 1];
  const Vec3 b = p[next];
  const float segmentLength = glm::length(Flat(b - a));
  // Past the end of the segment the distance runs negative: the bus has overshot the point.
  float distance = (1.0f - Along(a, b, position)) * segmentLength;
  for (size_t i = next; i < index && i + 1 < p.size(); ++i) distance += glm::length(Flat(p[i + 1] - p[i]));
  return distance;
}

Vec3 Autopilot::LookAheadPoint(Vec3 position, float distance, size_t stop) const {
  const auto& p = route_->points;
  size_t i = static_cast<size_t>(segment_);
  const float t = std::clamp(Along(p[i], p[i + 1], position), 0.0f, 1.0f);
  Vec3 from = p[i] + (p[i + 1] - p[i]) * t;
  Vec3 direction = p[i + 1] - p[i];
  ++i;
  // Walk the route up to the next stop; beyond it, go on straight along the last segment, so the
  // bus pulls into the bay in line with it.
  while (true) {
    const Vec3 leg = p[i] - from;
    const float legLength = glm::length(Flat(leg));
    if (legLength >= distance) return from + leg * (distance / legLength);
    distance -= legLength;
    if (legLength > 1e-3f) direction = leg;
    from = p[i];
    if (i >= stop || i + 1 >= p.size()) break;
    ++i;
  }
  const float dirLength = glm::length(Flat(direction));
  return dirLength > 1e-3f ? from + direction * (distance / dirLength) : from;
}

void Autopilot::LateUpdate() {
  if (off_ || route_ == nullptr || route_->points.size() < 2) return;
  if (!FindBus()) return;
  if (phase_ == Phase::Finished) return;
  if (GameplayScript::isGameComplete && GameplayScript::isGameStarted) {
    if (stunt_ != nullptr) stunt_->LetGo();
    Drive(0.0f, 0.0f);
    SetPhase(Phase::Finished);
    return;
  }
  if (phase_ == Phase::WaitingForStart) {
    if (!GameplayScript::isGameStarted) return;
    SetPhase(Phase::Driving);
  }
  if (phase_ == Phase::AtStop) {
    WaitAtStop();
  } else {
    DriveAlongRoute();
  }
}

void Autopilot::DriveAlongRoute() {
  const auto& p = route_->points;
  const Transform& t = bus_->GetTransform();
  const Vec3 position = t.GetPosition();
  const float speed = vehicle_->GetSpeed();

  // Move on to the next segment once the bus is past the end of this one, but never past a stop.
  while (static_cast<size_t>(segment_) + 2 < p.size() && !route_->IsStop(static_cast<size_t>(segment_) + 1) &&
         Along(p[static_cast<size_t>(segment_)], p[static_cast<size_t>(segment_) + 1], position) >= 1.0f) {
    ++segment_;
  }
  const size_t stop = NextStop();
  const float toStop = DistanceTo(stop, position);
  const bool isStop = route_->IsStop(stop);
  if ((isStop && toStop < stopRadius) || (body_ != nullptr && body_->IsKinematic())) {
    stopPoint_ = static_cast<int>(stop);
    locked_ = false;
    SetPhase(Phase::AtStop);
    WaitAtStop();
    return;
  }
  if (!isStop && toStop < stopRadius && static_cast<size_t>(segment_) + 2 >= p.size()) {
    // The end of a route without a stop: pull up and let go.
    Drive(0.0f, speed > kCreepSpeed ? -1.0f : 0.0f);
    if (speed <= kCreepSpeed) SetPhase(Phase::Finished);
    return;
  }

  // The speed wanted here: the slowest of what each point ahead allows with planned braking.
  // Towards the speed of the next point; towards a stop, at the speed of the point before it (the
  // braking below brings it down in time), or at cruise when that point is a stop too.
  const size_t from = static_cast<size_t>(segment_);
  float wanted = route_->GetSpeed(from + 1);
  if (route_->IsStop(from + 1)) wanted = route_->IsStop(from) ? route_->cruiseSpeed : route_->GetSpeed(from);
  for (size_t j = static_cast<size_t>(segment_) + 1; j <= stop; ++j) {
    const float allowed = std::sqrt(std::max(0.0f, route_->GetSpeed(j) * route_->GetSpeed(j) +
                                                       2.0f * deceleration * std::max(0.0f, DistanceTo(j, position))));
    wanted = std::min(wanted, allowed);
  }
  if (isStop) wanted = std::max(wanted, kApproachSpeed);
  wanted = std::min(wanted, AutopilotTraffic::SpeedLimit(*bus_, deceleration));
  float race = std::clamp((wanted - speed) * 0.45f, -1.0f, 1.0f);
  if (race < 0.0f && speed < kCreepSpeed) race = 0.0f;
  if (stunt_ != nullptr) race = stunt_->Race(*route_, segment_ + 1, speed, wanted, race);

  // Pure pursuit: the wheel angle that brings the bus onto a circle through the aim point.
  const float lookAhead = minLookAhead + lookAheadPerSpeed * std::abs(speed);
  const Vec3 aim = LookAheadPoint(position, lookAhead, stop);
  const Vec2 forward = Flat(t.GetForward());
  const Vec2 right{forward.y, -forward.x};
  const Vec2 toAim = Flat(aim - position);
  const float alpha = std::atan2(glm::dot(toAim, right), glm::dot(toAim, forward));
  const float aimDistance = std::max(glm::length(toAim), 1.0f);
  const float wheelAngle = glm::degrees(std::atan(2.0f * wheelbase_ * std::sin(alpha) / aimDistance));
  const float speedShare = std::clamp(std::abs(speed) / std::max(vehicle_->topSpeed, 1.0f), 0.0f, 1.0f);
  const float lock = std::max(Lerp(vehicle_->maxSteerAngle, vehicle_->highSpeedSteerAngle, speedShare), 1.0f);
  Drive(std::clamp(wheelAngle / lock, -1.0f, 1.0f), race);
}

void Autopilot::WaitAtStop() {
  const float speed = vehicle_->GetSpeed();
  const bool kinematic = body_ != nullptr && body_->IsKinematic();
  if (kinematic) locked_ = true;
  Drive(0.0f, !kinematic && speed > kCreepSpeed ? -1.0f : 0.0f);
  if (kinematic) TapDoorButton();
  if (locked_ && !kinematic) {
    // The stop has let the bus go: on towards the point after it.
    locked_ = false;
    tappedDoor_ = nullptr;
    segment_ = std::min(stopPoint_, static_cast<int>(route_->points.size()) - 2);
    SetPhase(static_cast<size_t>(stopPoint_) + 1 < route_->points.size() ? Phase::Driving : Phase::Finished);
  }
}

void Autopilot::FindDoorButtons() {
  doorButtons_.clear();
  Scene* scene = GetGameObject()->GetScene();
  if (scene == nullptr) return;
  doorButtonsVersion_ = scene->GetComponentsVersion();
  // Shown and hidden alike: a stop shows its door button only once the bus is locked in.
  for (Button* button : scene->ComponentsOf<Button>()) {
    if (button->onClick.type == kDoorClass && button->onClick.method == kDoorOp) doorButtons_.push_back(button);
  }
}

bool Autopilot::TapDoorButton() {
  if (tappedDoor_ != nullptr && !tappedDoor_->IsActiveInHierarchy()) tappedDoor_ = nullptr;
  // Looked up again only when components came or went since.
  if (Scene* scene = GetGameObject()->GetScene(); scene && scene->GetComponentsVersion() != doorButtonsVersion_) {
    FindDoorButtons();
  }
  for (Button* button : doorButtons_) {
    if (!button->IsActiveAndEnabled() || !button->interactable) continue;
    GameObject* object = button->GetGameObject();
    if (object == tappedDoor_) return false;
    const auto* rect = object->GetComponent<RectTransform>();
    if (rect == nullptr) continue;
    // A finger on the button: down and up at its centre, through the UI's own hit test.
    const Vec2 centre = rect->GetScreenRect().Center();
    Engine::Get().QueuePointer({PointerEvent::Kind::Down, centre, 0});
    Engine::Get().QueuePointer({PointerEvent::Kind::Up, centre, 0});
    tappedDoor_ = object;
    return true;
  }
  return false;
}

std::optional<std::string> Autopilot::Switch(bool on) {
  Engine* engine = Engine::TryGet();
  Scene* scene = engine != nullptr ? engine->GetActiveScene() : nullptr;
  if (scene == nullptr) return "no scene is loaded";
  Autopilot* running = nullptr;
  for (Component* c : scene->GetComponents()) {
    if (auto* pilot = dynamic_cast<Autopilot*>(c); pilot != nullptr && !pilot->off_) running = pilot;
  }
  if (!on) {
    if (running != nullptr) {
      // Let go of the controls before leaving the seat.
      if (running->input_ != nullptr && running->input_->IsActiveInHierarchy()) running->Drive(0.0f, 0.0f);
      running->off_ = true;
      GameObject::Destroy(running->GetGameObject());
    }
    return std::nullopt;
  }
  if (running != nullptr) return std::nullopt;
  if (FindObjectOfType<AutopilotRoute>() == nullptr) return "scene " + scene->GetName() + " has no route to drive";
  GameObject* pilot = scene->CreateObject("Autopilot");
  pilot->AddComponent<Autopilot>();
  // Levels with parts on foot: the same driver gets out and walks them.
  if (FindObjectOfType<AutopilotOnFootRoute>() != nullptr) pilot->AddComponent<AutopilotOnFoot>();
  return std::nullopt;
}

void Autopilot::Install(Engine& engine) {
  engine.autopilot = [](bool on) { return Switch(on); };
}

void Autopilot::Reflect(ClassBuilder<Autopilot>& c) {
  c.COACHLINE_FIELD(Autopilot, deceleration)
      .COACHLINE_FIELD(Autopilot, minLookAhead)
      .COACHLINE_FIELD(Autopilot, lookAheadPerSpeed)
      .COACHLINE_FIELD(Autopilot, stopRadius)
      .COACHLINE_FIELD(Autopilot, state);
}

COACHLINE_COMPONENT(Autopilot);

namespace {
// Every engine gets the test driver's hook; it does nothing until `autopilot on`.
[[maybe_unused]] const bool kAutopilotInstalled = [] {
  Engine::AddCreatedHook([](Engine& engine) { Autopilot::Install(engine); });
  return true;
}();
}  // namespace

}  // namespace game
