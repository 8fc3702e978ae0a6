#include "autopilot/AutopilotStunt.h"

#include <algorithm>

#include "autopilot/AutopilotRoute.h"
#include "level/GameplayScript.h"
#include "platform/ui/UiEvents.h"
#include "stunt/StuntFinalPosition.h"

using namespace engine;

namespace game {

namespace {
// A finger of its own, so that the nitro can be held while other buttons are tapped.
constexpr int kNitroFinger = 7;
// Pedal per m/s below the wanted speed, as the driver's own speed keeping.
constexpr float kPedalGain = 0.45f;
}  // namespace

bool AutopilotStunt::Holds(const std::vector<int>& points, int target) {
  return std::find(points.begin(), points.end(), target) != points.end();
}

float AutopilotStunt::Race(const AutopilotRoute& route, int target, float speed, float wanted, float race) {
  if (StuntFinalPosition::isOver) {
    // The finish holds the bus: hands off.
    LetGo();
    return 0.0f;
  }
  if (Holds(jumpPoints, target)) {
    // A ramp is taken at its speed; the braking for what follows waits for the landing.
    const float rampSpeed = route.GetSpeed(static_cast<size_t>(target));
    if (rampSpeed > wanted) {
      wanted = rampSpeed;
      race = std::clamp((wanted - speed) * kPedalGain, -1.0f, 1.0f);
    }
  }
  if (!Holds(nitroPoints, target) || speed >= wanted - release) {
    LetGo();
  } else if (speed < wanted - boostBelow) {
    Press(true);
  }
  return race;
}

void AutopilotStunt::LetGo() {
  Press(false);
}

void AutopilotStunt::Press(bool down) {
  GameplayScript* controller = GameplayScript::instance;
  GameObject* button = controller != nullptr ? controller->nitrobutton : nullptr;
  if (down == pressed_) {
    // A button that went away (an empty bar) took the press with it.
    if (pressed_ && (button == nullptr || !button->IsActiveInHierarchy())) pressed_ = false;
    return;
  }
  if (down && (button == nullptr || !button->IsActiveInHierarchy())) return;
  const auto* rect = button != nullptr ? button->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) {
    pressed_ = false;
    return;
  }
  const Vec2 centre = rect->GetScreenRect().Center();
  Engine::Get().QueuePointer({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, centre, kNitroFinger});
  pressed_ = down;
}

void AutopilotStunt::Reflect(ClassBuilder<AutopilotStunt>& c) {
  c.COACHLINE_FIELD(AutopilotStunt, jumpPoints)
      .COACHLINE_FIELD(AutopilotStunt, nitroPoints)
      .COACHLINE_FIELD(AutopilotStunt, boostBelow)
      .COACHLINE_FIELD(AutopilotStunt, release)
      .Field("pressed", &AutopilotStunt::pressed_);
}

COACHLINE_COMPONENT(AutopilotStunt);

}  // namespace game
