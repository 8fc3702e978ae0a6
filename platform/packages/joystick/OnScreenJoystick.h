#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/UiEvents.h"

namespace engine {

class RectTransform;

/// An on-screen thumb stick: a base graphic on this object and a knob that a finger drags
/// within `dragRadius` of the base's centre. The axis values are the knob's offset over the
/// radius (0 at rest, a direction of length 1 at the edge) and go back to 0 when the finger
/// lifts. While no finger holds it, the bound driving keys and the pad's stick move the knob
/// (up/W forward, down/S back, left/A and right/D sideways).
///
/// Every frame it first publishes the current values to the preferences under
/// `horizontalKey` and `verticalKey`, then takes in this frame's touches and keys, so what is
/// published lags the finger by one frame. An inactive joystick publishes nothing.
class OnScreenJoystick : public Component, public PointerHandler {
 public:
  /// The knob, moved by the stick; may be null (nothing is moved then).
  Ref<RectTransform> knob;
  /// How far the knob travels from the centre, in canvas reference units.
  float dragRadius = 70.0f;
  /// Preference keys the values are published under.
  std::string horizontalKey = "JoyStickValX";
  std::string verticalKey = "JoyStickValY";
  /// The keyboard and the pad's stick drive the knob while no finger does.
  bool useKeys = true;

  /// Current horizontal value: positive is right, -1 .. 1.
  float GetHorizontal() const { return axis_.x; }
  /// Current vertical value: positive is up (forward), -1 .. 1.
  float GetVertical() const { return axis_.y; }
  /// A finger is on the stick.
  bool IsHeld() const { return held_; }

  void Update() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

  static void Reflect(ClassBuilder<OnScreenJoystick>& c);

 private:
  /// The stick value for a finger at `screenPoint`, length clamped to 1.
  Vec2 AxisAt(Vec2 screenPoint) const;
  Vec2 KeyAxis() const;
  void PlaceKnob();

  Vec2 axis_{0.0f};  // shown to testers as the field "axis"
  // The finger as last reported, taken in after the next publish.
  bool held_ = false;
  bool fingerDown_ = false;
  Vec2 finger_{0.0f};
};

}  // namespace engine
