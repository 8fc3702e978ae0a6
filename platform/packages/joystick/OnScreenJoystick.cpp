#include "platform/packages/joystick/OnScreenJoystick.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/save/Preferences.h"
#include "platform/ui/RectTransform.h"

namespace engine {

Vec2 OnScreenJoystick::AxisAt(Vec2 screenPoint) const {
  const auto* base = GetGameObject()->GetComponent<RectTransform>();
  if (base == nullptr) return Vec2(0.0f);
  const ScreenRect rect = base->GetScreenRect();
  // The radius in screen pixels: the base's on-screen size over its size in reference units.
  const float pixelsPerUnit = base->sizeDelta.x > 0.0f ? rect.width / base->sizeDelta.x : 1.0f;
  const float radius = std::max(dragRadius * pixelsPerUnit, 1.0f);
  Vec2 axis = (screenPoint - rect.Center()) / radius;
  const float length = glm::length(axis);
  if (length > 1.0f) axis /= length;
  return axis;
}

Vec2 OnScreenJoystick::KeyAxis() const {
  Vec2 axis{0.0f};
  if (InputBindings::IsHeld(InputAction::SteerRight)) axis.x += 1.0f;
  if (InputBindings::IsHeld(InputAction::SteerLeft)) axis.x -= 1.0f;
  if (InputBindings::IsHeld(InputAction::Accelerate)) axis.y += 1.0f;
  if (InputBindings::IsHeld(InputAction::Brake)) axis.y -= 1.0f;
  // The pad's stick (its dead zone already taken off) when no key says otherwise.
  if (axis.x == 0.0f) axis.x = Input::GetSteerAxis();
  if (axis.y == 0.0f) axis.y = Input::GetForwardAxis();
  const float length = glm::length(axis);
  // Two keys at once walk diagonally at the same pace as one.
  if (length > 1.0f) axis /= length;
  return axis;
}

void OnScreenJoystick::Update() {
  Preferences::SetFloat(horizontalKey, axis_.x);
  Preferences::SetFloat(verticalKey, axis_.y);

  held_ = fingerDown_;
  if (held_) {
    axis_ = AxisAt(finger_);
  } else {
    // Without a finger the keys move the knob; with neither it is back at rest.
    axis_ = useKeys ? KeyAxis() : Vec2(0.0f);
  }
  PlaceKnob();
}

void OnScreenJoystick::PlaceKnob() {
  if (knob != nullptr) knob->anchoredPosition = axis_ * dragRadius;
}

void OnScreenJoystick::OnDisable() {
  // A hidden stick lets go: shown again, it starts from rest.
  fingerDown_ = false;
  held_ = false;
  axis_ = Vec2(0.0f);
  PlaceKnob();
}

void OnScreenJoystick::OnPointerDown(const PointerEvent& event) {
  if (!IsActiveAndEnabled()) return;
  fingerDown_ = true;
  finger_ = event.position;
}

void OnScreenJoystick::OnPointerDrag(const PointerEvent& event) {
  if (!IsActiveAndEnabled() || !fingerDown_) return;
  finger_ = event.position;
}

void OnScreenJoystick::OnPointerUp(const PointerEvent& /*event*/) {
  fingerDown_ = false;
}

void OnScreenJoystick::Reflect(ClassBuilder<OnScreenJoystick>& c) {
  c.COACHLINE_FIELD(OnScreenJoystick, knob)
      .COACHLINE_FIELD(OnScreenJoystick, dragRadius)
      .COACHLINE_FIELD(OnScreenJoystick, horizontalKey)
      .COACHLINE_FIELD(OnScreenJoystick, verticalKey)
      .COACHLINE_FIELD(OnScreenJoystick, useKeys)
      .Field("axis", &OnScreenJoystick::axis_);
}

COACHLINE_COMPONENT(OnScreenJoystick);

}  // namespace engine
