#include "autopilot/AutopilotOnFoot.h"

#include <cmath>
#include <sstream>

#include "autopilot/AutopilotOnFootRoute.h"
#include "city/ExitCarScript.h"
#include "level/GameplayScript.h"
#include "platform/packages/joystick/OnScreenJoystick.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UiEvents.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace game {
namespace {

// Pointer ids: one finger taps the buttons, another holds the stick.
constexpr int kTapFinger = 7;
constexpr int kStickFinger = 8;
// The bus counts as at rest below this speed, m/s.
constexpr float kRestSpeed = 0.5f;

Vec2 Flat(Vec3 v) {
  return {v.x, v.z};
}

}  // namespace

void AutopilotOnFoot::Start() {
  route_ = FindObjectOfType<AutopilotOnFootRoute>();
}

AutopilotOnFoot::Step AutopilotOnFoot::Parse(size_t index) const {
  Step parsed;
  if (route_ == nullptr || index >= route_->steps.size()) return parsed;
  std::istringstream in(route_->steps[index]);
  std::string verb, what;
  in >> verb >> what;
  if (verb == "walk") {
    parsed.walk = true;
    parsed.path = std::atoi(what.c_str());
    std::string toBus;
    in >> toBus;
    parsed.toBus = toBus == "bus";
    return parsed;
  }
  std::stringstream ops(what);
  for (std::string op; std::getline(ops, op, '|');) parsed.ops.push_back(op);
  return parsed;
}

Button* AutopilotOnFoot::FindButton(const std::vector<std::string>& ops) const {
  Scene* scene = Engine::Get().GetActiveScene();
  if (scene == nullptr) return nullptr;
  for (Component* c : scene->GetComponents()) {
    auto* button = dynamic_cast<Button*>(c);
    if (button == nullptr || !button->IsActiveAndEnabled() || !button->interactable) continue;
    const std::string bound = button->onClick.type + "." + button->onClick.method;
    for (const std::string& op : ops) {
      if (op == bound) return button;
    }
  }
  return nullptr;
}

const GameObject* AutopilotOnFoot::BusDoor() const {
  const GameObject* cars = GameObject::Find("Cars");
  if (cars == nullptr) return nullptr;
  for (const auto& bus : cars->GetChildren()) {
    if (bus->IsActiveInHierarchy()) return bus->FindChild("DoorSpot");
  }
  return nullptr;
}

bool AutopilotOnFoot::BusAtRest() const {
  GameObject* cars = GameObject::Find("Cars");
  if (cars == nullptr) return true;
  for (const auto& bus : cars->GetChildren()) {
    if (!bus->IsActiveInHierarchy()) continue;
    const auto* body = bus->GetComponent<Rigidbody>();
    if (body == nullptr || body->IsKinematic()) return true;
    return glm::length(body->GetVelocity()) < kRestSpeed;
  }
  return true;
}

void AutopilotOnFoot::Tap(Button& button) {
  const auto* rect = button.GetGameObject()->GetComponent<RectTransform>();
  if (rect == nullptr) return;
  // A finger on the button: down and up at its centre, through the UI's own hit test.
  const Vec2 centre = rect->GetScreenRect().Center();
  Engine::Get().QueuePointer({PointerEvent::Kind::Down, centre, kTapFinger});
  Engine::Get().QueuePointer({PointerEvent::Kind::Up, centre, kTapFinger});
}

void AutopilotOnFoot::Steer(OnScreenJoystick& stick, Vec2 axis) {
  const auto* base = stick.GetGameObject()->GetComponent<RectTransform>();
  if (base == nullptr) return;
  const ScreenRect rect = base->GetScreenRect();
  const float pixelsPerUnit = base->sizeDelta.x > 0.0f ? rect.width / base->sizeDelta.x : 1.0f;
  const Vec2 centre = rect.Center();
  if (!fingerDown_ || stick_ != &stick) {
    Engine::Get().QueuePointer({PointerEvent::Kind::Down, centre, kStickFinger});
    fingerDown_ = true;
    stick_ = &stick;
  }
  fingerAt_ = centre + axis * stick.dragRadius * pixelsPerUnit;
  Engine::Get().QueuePointer({PointerEvent::Kind::Drag, fingerAt_, kStickFinger});
}

void AutopilotOnFoot::LiftFinger() {
  if (!fingerDown_) return;
  Engine::Get().QueuePointer({PointerEvent::Kind::Up, fingerAt_, kStickFinger});
  fingerDown_ = false;
  stick_ = nullptr;
}

bool AutopilotOnFoot::Walk(const Step& walk) {
  if (walk.path < 0 || walk.path >= static_cast<int>(route_->walks.size())) return true;
  std::vector<Vec3> points = route_->walks[static_cast<size_t>(walk.path)];
  if (walk.toBus) {
    // On to the bus's door, wherever the bus was left: up to its side (the door spot stands 1.2 m
    // out), so that the walker, stopping anywhere within reach of the point, is near enough to
    // board whichever bus it is; the walk ends as soon as the way in shows.
    if (const GameObject* door = BusDoor()) {
      const Vec3 spot = door->GetTransform().GetPosition();
      const Vec3 inward = door->GetParent()->GetTransform().GetRight() * -1.0f;
      points.push_back(spot + inward * 1.0f);
    }
  }
  auto* driver = FindObjectOfType<ExitCarScript>();
  GameObject* walker = driver != nullptr ? driver->player : nullptr;
  auto* stick = FindObjectOfType<OnScreenJoystick>();
  if (walker == nullptr || !walker->IsActiveInHierarchy() || stick == nullptr) {
    LiftFinger();
    return false;  // not on foot yet: wait
  }
  const Vec3 position = walker->GetTransform().GetPosition();
  while (point_ < static_cast<int>(points.size()) &&
         glm::length(Flat(points[static_cast<size_t>(point_)] - position)) < reachRadius) {
    ++point_;
  }
  if (point_ >= static_cast<int>(points.size())) return true;

  // The way ahead, turned into stick values through the camera's view, as a player aims.
  const Vec2 toPoint = Flat(points[static_cast<size_t>(point_)] - position);
  float remaining = glm::length(toPoint);
  for (size_t i = static_cast<size_t>(point_) + 1; i < points.size(); ++i) {
    remaining += glm::length(Flat(points[i] - points[i - 1]));
  }
  Vec2 forward{0.0f, 1.0f};
  if (Camera* camera = Camera::GetMain()) {
    const Vec2 seen = Flat(camera->GetTransform().GetForward());
    if (glm::length(seen) > 1e-4f) forward = glm::normalize(seen);
  }
  const Vec2 right{forward.y, -forward.x};
  const Vec2 direction = toPoint / std::max(glm::length(toPoint), 1e-4f);
  Vec2 axis{glm::dot(direction, right), glm::dot(direction, forward)};
  axis = glm::normalize(axis) * (remaining > runDistance ? 1.0f : 0.75f);
  Steer(*stick, axis);
  return false;
}

void AutopilotOnFoot::LateUpdate() {
  if (route_ == nullptr) return;
  if (GameplayScript::isGameComplete || step >= static_cast<int>(route_->steps.size())) {
    LiftFinger();
    return;
  }
  if (!GameplayScript::isGameStarted) return;
  const Step current = Parse(static_cast<size_t>(step));
  if (current.walk) {
    // A walk ends at its last point, or as soon as the next step's button shows (the walker
    // reached the place that opens it).
    const Step next = Parse(static_cast<size_t>(step) + 1);
    const bool nextShown = !next.walk && !next.ops.empty() && FindButton(next.ops) != nullptr;
    if (nextShown || Walk(current)) {
      LiftFinger();
      point_ = 0;
      ++step;
      nextTapAt_ = Time::GetTime() + tapPause;
    }
    return;
  }
  if (Time::GetTime() < nextTapAt_ || !BusAtRest()) return;
  if (Button* button = FindButton(current.ops)) {
    Tap(*button);
    ++step;
    nextTapAt_ = Time::GetTime() + tapPause;
  }
}

void AutopilotOnFoot::OnDisable() {
  LiftFinger();
}

void AutopilotOnFoot::Reflect(ClassBuilder<AutopilotOnFoot>& c) {
  c.COACHLINE_FIELD(AutopilotOnFoot, reachRadius)
      .COACHLINE_FIELD(AutopilotOnFoot, runDistance)
      .COACHLINE_FIELD(AutopilotOnFoot, tapPause)
      .COACHLINE_FIELD(AutopilotOnFoot, step);
}

COACHLINE_COMPONENT(AutopilotOnFoot);

}  // namespace game
