#pragma once

#include "state/Game.h"

namespace game {

/// The on-screen steering wheel. The player grabs it and turns it; the turn is read from the
/// finger's direction around the wheel's centre, clamped at `maximumSteeringAngle` either way,
/// and a released wheel springs back to centre at `wheelReleasedSpeed`. Every frame the wheel
/// sends its value (-1 full left .. +1 full right) to `InputController` as "SetSteerInput".
class SteeringWheel : public engine::Component {
 public:
  /// The wheel image.
  engine::Ref<engine::Graphic> UI_Element;
  /// Rectangle of `UI_Element`, taken at start.
  engine::Ref<engine::RectTransform> rectT;
  /// Screen position of the wheel's centre in pixels, worked out once at start.
  engine::Vec2 centerPoint{0.0f};
  /// Largest wheel angle either way, degrees.
  float maximumSteeringAngle = 200.0f;
  /// Speed at which a released wheel turns back, degrees per second.
  float wheelReleasedSpeed = 200.0f;
  /// Current angle in degrees; positive is clockwise on screen (steer right).
  float wheelAngle = 0.0f;
  /// Finger direction at the last press or drag, degrees from straight up (0 .. 180).
  float wheelPrevAngle = 0.0f;
  bool wheelBeingHeld = false;
  /// Receives "SetSteerInput": the object carrying the bus's VehicleStandardInput.
  /// Checked: a destroyed input object reads as null and the wheel stops sending to it.
  engine::ObjectHandle InputController;

  /// The steering value, -1 .. 1.
  float GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }
  float GetAngle() const { return wheelAngle; }

  void Start() override;
  void Update() override;

  void PressEvent(const engine::PointerEvent& event);
  void DragEvent(const engine::PointerEvent& event);
  void ReleaseEvent(const engine::PointerEvent& event);

  static void Reflect(engine::ClassBuilder<SteeringWheel>& c);

 private:
  void InitEventsSystem();
  void UpdateRect();
  /// Unsigned angle between screen up and the finger as seen from the centre, 0 .. 180.
  float PointerAngle(engine::Vec2 position) const;
};

}  // namespace game
