/*
 * Turns a finger circling the wheel image into a steering value. Start hooks the image's press,
 * drag and release to the handlers and takes the centre they measure from. The handlers change
 * wheelAngle; Update springs it back while nobody holds the wheel, rotates the image and sends the
 * angle on as a fraction of the maximum. A press has to come before a drag, because a drag adds
 * only the change since wheelPrevAngle.
 */
#include "controls/SteeringWheel.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace game {
namespace {
// Within this many pixels of the centre the finger's direction is too shaky to steer with.
constexpr float kDeadZone = 20.0f;
}  // namespace

void SteeringWheel::Start() {
  if (UI_Element == nullptr) return;
  rectT = UI_Element->GetGameObject()->GetComponent<RectTransform>();
  InitEventsSystem();
  UpdateRect();
}

void SteeringWheel::InitEventsSystem() {
  GameObject* object = UI_Element->GetGameObject();
  auto* trigger = object->GetComponent<EventTrigger>();
  if (trigger == nullptr) trigger = object->AddComponent<EventTrigger>();
  trigger->Add(
      EventTrigger::Event::Down, [this](const PointerEvent& e) { PressEvent(e); }, this);
  trigger->Add(
      EventTrigger::Event::Drag, [this](const PointerEvent& e) { DragEvent(e); }, this);
  trigger->Add(
      EventTrigger::Event::Up, [this](const PointerEvent& e) { ReleaseEvent(e); }, this);
}

void SteeringWheel::UpdateRect() {
  if (rectT == nullptr) return;
  // The HUD canvas is an overlay: its world corners are screen pixels already.
  const auto corners = rectT->GetWorldCorners();
  const float x = corners[0].x;
  // Corner 2 is the top right, so the centre lies half a height below this y.
  const float y = corners[2].y;
  const float width = corners[2].x - corners[0].x;
  const float height = corners[2].y - corners[0].y;
  centerPoint = Vec2(x + width * 0.5f, y - height * 0.5f);
}

float SteeringWheel::PointerAngle(Vec2 position) const {
  return AngleBetween(Vec2(0.0f, 1.0f), position - centerPoint);
}

void SteeringWheel::PressEvent(const PointerEvent& event) {
  wheelBeingHeld = true;
  wheelPrevAngle = PointerAngle(event.position);
}

void SteeringWheel::DragEvent(const PointerEvent& event) {
  const Vec2 p = event.position;
  const float angle = PointerAngle(p);
  if (glm::distance(p, centerPoint) > kDeadZone) {
    // The angle carries no side: on the right half it grows clockwise, on the left against it.
    if (p.x > centerPoint.x) {
      // Right of the centre, going from 30 to 50 degrees adds 20; on the left, a clockwise move
      // from 50 to 30 also adds 20.
      wheelAngle += angle - wheelPrevAngle;
    } else {
      wheelAngle -= angle - wheelPrevAngle;
    }
  }
  wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
  // Stored inside the dead zone too, so the turning done there is not added in one jump when the
  // finger leaves it.
  wheelPrevAngle = angle;
}

void SteeringWheel::ReleaseEvent(const PointerEvent& event) {
  // Counts the finger's last movement before the spring back may begin.
  DragEvent(event);
  wheelBeingHeld = false;
}

void SteeringWheel::Update() {
  if (!wheelBeingHeld && !Approximately(0.0f, wheelAngle)) {
    const float step = wheelReleasedSpeed * Time::DeltaTime();
    // A step past centre would swing the wheel to the other side: at 3 degrees left, a step of 4
    // lands on 0, not -1.
    if (std::abs(step) > std::abs(wheelAngle)) {
      wheelAngle = 0.0f;
    } else if (wheelAngle > 0.0f) {
      wheelAngle -= step;
    } else {
      wheelAngle += step;
    }
  }
  // Positive Z rotation runs anticlockwise, hence the minus.
  if (UI_Element != nullptr) UI_Element->GetTransform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, -wheelAngle));
  if (GameObject* input = InputController.Get()) {
    input->SendMessage("SetSteerInput", Value{wheelAngle / maximumSteeringAngle});
  }
}

void SteeringWheel::Reflect(ClassBuilder<SteeringWheel>& c) {
  c.COACHLINE_FIELD(SteeringWheel, UI_Element)
      .COACHLINE_FIELD(SteeringWheel, rectT)
      .COACHLINE_FIELD(SteeringWheel, centerPoint)
      .COACHLINE_FIELD(SteeringWheel, maximumSteeringAngle)
      .Above(0.0)  // the wheel's output divides by it; a negative one turns the clamp inside out
      .COACHLINE_FIELD(SteeringWheel, wheelReleasedSpeed)
      .COACHLINE_FIELD(SteeringWheel, wheelAngle)
      .COACHLINE_FIELD(SteeringWheel, wheelPrevAngle)
      .COACHLINE_FIELD(SteeringWheel, wheelBeingHeld)
      .COACHLINE_FIELD(SteeringWheel, InputController);
}

COACHLINE_COMPONENT(SteeringWheel);

}  // namespace game
