/*
 * Brings the driven bus or a walking player back to a remembered safe place after too long outside
 * the level's limits. FixedUpdate watches them, keeping a safe place and a time outside for each
 * object, and calls Begin when that time reaches outDelay. Update then fades the screen out, moves
 * the object while it is covered and fades in again. phase_ ties the two together: unless it is
 * Idle, nothing is watched and RequestReset is refused.
 */
#include "level/WorldBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/VehicleStandardInput.h"
#include "level/GameplayScript.h"
#include "platform/packages/character/WalkingCharacter.h"
#include "platform/packages/character/WalkingCharacterControl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace game {
namespace {

// Components found once when the bounds start: the driving input and the player's walkers.
Ref<VehicleStandardInput> drivingInput;
std::vector<Ref<WalkingCharacterControl>> walkers;

// A bus counts as safe on its wheels and upright, a walker standing on the ground.
constexpr float kUprightCos = 0.85f;
// Checked beside the ground contact, so a walker still moving fast up or down does not record a
// safe place.
constexpr float kWalkerSettledSpeed = 1.0f;  // vertical m/s

// Degrees about the vertical axis, 0 along +z: +x gives 90 and -x gives -90.
float YawOf(Vec3 direction) {
  return glm::degrees(std::atan2(direction.x, direction.z));
}

Vec3 Flat(Vec3 v) {
  v.y = 0.0f;
  const float length = glm::length(v);
  // A direction that is almost vertical has no heading; zero is returned instead of dividing by a
  // tiny length.
  return length > 1e-4f ? v / length : Vec3(0.0f);
}

}  // namespace

WorldBounds* WorldBounds::InScene() {
  // WorldBounds are the only bounds a scene has.
  return static_cast<WorldBounds*>(RunBounds::InScene());
}

// The edges count as inside, and there is no upper limit on height.
bool WorldBounds::IsInside(Vec3 position) const {
  return position.x >= minX && position.x <= maxX && position.z >= minZ && position.z <= maxZ && position.y >= floorY;
}

void WorldBounds::Start() {
  BecomeInScene();
  // These live outside the component, so whatever an earlier scene left in them is cleared before
  // the search.
  drivingInput = nullptr;
  walkers.clear();
  for (Component* c : GetGameObject()->GetScene()->GetComponents()) {
    if (auto* input = dynamic_cast<VehicleStandardInput*>(c)) drivingInput = input;
    if (auto* walker = dynamic_cast<WalkingCharacterControl*>(c)) walkers.emplace_back(walker);
  }
  SetFade(0.0f);
}

bool WorldBounds::RunIsOver() const {
  return GameplayScript::isGameComplete;
}

VehicleController* WorldBounds::DrivenBus() const {
  if (drivingInput == nullptr || drivingInput->target == nullptr) return nullptr;
  VehicleController* bus = drivingInput->target;
  if (!bus->GetGameObject()->IsActiveInHierarchy() || !bus->IsEnabled()) return nullptr;
  const auto* body = bus->GetGameObject()->GetComponent<Rigidbody>();
  if (body == nullptr || body->IsKinematic()) return nullptr;  // frozen while the player walks
  return bus;
}

// An object seen for the first time gets an entry without a known safe place, so callers need not
// register it.
WorldBounds::Watched& WorldBounds::WatchedFor(GameObject& object) {
  for (Watched& w : watched_) {
    if (w.object == &object) return w;
  }
  watched_.push_back({&object, {}, 0.0f});
  return watched_.back();
}

// Works on the ground plane, ignoring height. For a lane from (0, 0, 0) to (0, 0, 100) and a bus
// at (3, 0, 40), t is 40 and the distance 3. When no lane is within laneReach it returns false and
// leaves place untouched.
bool WorldBounds::LanePlace(Vec3 position, Vec3 forward, SafePlace& place) const {
  float best = std::numeric_limits<float>::max();
  const Vec3 heading = Flat(forward);
  for (size_t k = 0; k < laneStarts.size() && k < laneEnds.size(); ++k) {
    const Vec3 a = laneStarts[k];
    const Vec3 b = laneEnds[k];
    Vec3 along = b - a;
    along.y = 0.0f;
    const float length = glm::length(along);
    // A lane without horizontal length has no direction, and dividing by its length would fail.
    if (length < 1e-3f) continue;
    const Vec3 direction = along / length;
    const float t = glm::dot(Vec3(position.x - a.x, 0.0f, position.z - a.z), direction);
    const Vec3 nearest = a + direction * std::clamp(t, 0.0f, length);
    const float distance = glm::length(Vec3(position.x - nearest.x, 0.0f, position.z - nearest.z));
    if (distance > laneReach) continue;
    // Of two lanes as near, the one the bus faces along: the way it was going.
    const float score = distance + (glm::dot(direction, heading) < 0.0f ? laneReach : 0.0f);
    if (score >= best) continue;
    best = score;
    // Keeps the place away from the lane's ends. The cap at half the length keeps the clamp's
    // limits in order: a lane of 10 with a margin of 8 uses 5, its middle.
    const float margin = std::min(laneEndMargin, length / 2.0f);
    Vec3 put = a + direction * std::clamp(t, margin, length - margin);
    // direction is flat, so the height is worked out from the slope: halfway along a lane rising
    // from 2 to 6 it is 4.
    put.y = a.y + (b.y - a.y) * std::clamp(t / length, 0.0f, 1.0f);
    place = {true, put, YawOf(direction)};
  }
  return best < std::numeric_limits<float>::max();
}

void WorldBounds::WatchBus(VehicleController& bus, float dt) {
  Watched& w = WatchedFor(*bus.GetGameObject());
  const Transform& t = bus.GetTransform();
  const Vec3 position = t.GetPosition();
  if (!w.safe.known) {
    // Where the level put the bus, before it has driven anywhere.
    if (!start_.known) start_ = {true, position, YawOf(t.GetForward())};
    // A bus therefore has somewhere to return to from its first watched step, even if it never
    // comes near a lane.
    w.safe = start_;
  }
  const bool inside = IsInside(position);
  if (inside && bus.GetGroundedWheelCount() >= 3 && t.GetUp().y > kUprightCos) {
    SafePlace place;
    // The point on the lane is remembered, not the bus's own position. Off the lanes the previous
    // place stays.
    if (LanePlace(position, t.GetForward(), place)) w.safe = place;
  }
  // Coming back inside resets the count, so short trips over the edge do not add up.
  w.outFor = inside ? 0.0f : w.outFor + dt;
  if (w.outFor >= outDelay && phase_ == Phase::Idle) Begin(*bus.GetGameObject());
}

void WorldBounds::WatchWalker(GameObject& walker, float dt) {
  Watched& w = WatchedFor(walker);
  const Transform& t = walker.GetTransform();
  const Vec3 position = t.GetPosition();
  const bool inside = IsInside(position);
  const auto* character = walker.GetComponent<WalkingCharacter>();
  const auto* body = walker.GetComponent<Rigidbody>();
  const bool settled = body == nullptr || std::abs(body->GetVelocity().y) < kWalkerSettledSpeed;
  if (inside && settled && (character == nullptr || character->IsGrounded())) {
    w.safe = {true, position, YawOf(t.GetForward())};
  }
  w.outFor = inside ? 0.0f : w.outFor + dt;
  // The phase is tested again because the bus may have begun a fade earlier in the same step.
  // Unlike a bus, a walker has no starting place to fall back on, so one never seen settled inside
  // is left alone.
  if (w.outFor >= outDelay && phase_ == Phase::Idle && w.safe.known) Begin(walker);
}

void WorldBounds::FixedUpdate() {
  if (RunIsOver() || phase_ != Phase::Idle) return;
  const float dt = Time::FixedDeltaTime();
  if (VehicleController* bus = DrivenBus()) WatchBus(*bus, dt);
  for (const Ref<WalkingCharacterControl>& walker : walkers) {
    if (walker != nullptr && walker->IsEnabled() && walker->GetGameObject()->IsActiveInHierarchy()) {
      WatchWalker(*walker->GetGameObject(), dt);
    }
  }
}

// True means the fade has begun; the bus itself moves later, in Update.
bool WorldBounds::RequestReset(VehicleController& bus) {
  if (phase_ != Phase::Idle || RunIsOver() || DrivenBus() != &bus || !bus.IsNearGround()) return false;
  Watched& w = WatchedFor(*bus.GetGameObject());
  if (!w.safe.known) return false;
  Begin(*bus.GetGameObject());
  return true;
}

void WorldBounds::Begin(GameObject& object) {
  moving_ = &object;
  phase_ = Phase::FadingOut;
  phaseTime_ = 0.0f;
}

void WorldBounds::MoveToSafety() {
  if (moving_ == nullptr) return;
  Watched& w = WatchedFor(*moving_);
  // Cleared before the move, or the old count could start another fade as soon as watching
  // resumes.
  w.outFor = 0.0f;
  if (!w.safe.known) return;
  ++bringBacks;
  Log::Info("brought " + moving_->GetName() + " back to a safe place");
  // The chase camera starts afresh behind the new place instead of swinging round to it.
  if (auto* camera = FindObjectOfType<VehicleCameraController>()) camera->ResetCamera();
  if (auto* bus = moving_->GetComponent<VehicleController>()) {
    bus->PlaceAt(w.safe.position + kUp * 0.3f, w.safe.yaw);
    return;
  }
  Transform& t = moving_->GetTransform();
  t.SetPosition(w.safe.position + kUp * 0.1f);
  t.SetRotation(glm::angleAxis(glm::radians(w.safe.yaw), kUp));
  if (auto* body = moving_->GetComponent<Rigidbody>()) {
    // A walker's body would otherwise carry its falling speed into the new place.
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
  }
}

void WorldBounds::Update() {
  if (phase_ == Phase::Idle) return;
  // Unscaled time lets the fade finish even while the game's time scale is zero.
  phaseTime_ += Time::UnscaledDeltaTime();
  // A fadeTime of zero would divide by zero below.
  const float span = std::max(fadeTime, 1e-3f);
  if (phase_ == Phase::FadingOut) {
    SetFade(std::min(phaseTime_ / span, 1.0f));
    if (phaseTime_ < span) return;
    // Reached only after alpha has been set to 1, so the jump happens behind the full fade.
    MoveToSafety();
    phase_ = Phase::FadingIn;
    phaseTime_ = 0.0f;
    return;
  }
  SetFade(std::max(1.0f - phaseTime_ / span, 0.0f));
  if (phaseTime_ >= span) {
    // Watching resumes only now, after the fade in has finished.
    phase_ = Phase::Idle;
    moving_ = nullptr;
  }
}

void WorldBounds::SetFade(float alpha) {
  if (fade == nullptr) return;
  fade->color.w = alpha;
  // A fully clear overlay is switched off, not just drawn with zero alpha.
  fade->GetGameObject()->SetActive(alpha > 0.0f);
}

void WorldBounds::Reflect(ClassBuilder<WorldBounds>& c) {
  c.COACHLINE_FIELD(WorldBounds, minX)
      .COACHLINE_FIELD(WorldBounds, maxX)
      .COACHLINE_FIELD(WorldBounds, minZ)
      .COACHLINE_FIELD(WorldBounds, maxZ)
      .COACHLINE_FIELD(WorldBounds, floorY)
      .COACHLINE_FIELD(WorldBounds, laneStarts)
      .COACHLINE_FIELD(WorldBounds, laneEnds)
      .COACHLINE_FIELD(WorldBounds, laneReach)
      .Above(0.0)
      .COACHLINE_FIELD(WorldBounds, laneEndMargin)
      .COACHLINE_FIELD(WorldBounds, outDelay)
      .COACHLINE_FIELD(WorldBounds, fadeTime)
      .COACHLINE_FIELD(WorldBounds, fade)
      .COACHLINE_FIELD(WorldBounds, bringBacks);
}

COACHLINE_COMPONENT(WorldBounds);

}  // namespace game
