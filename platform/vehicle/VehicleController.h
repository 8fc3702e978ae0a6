#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

class PhysicsWorld;
struct VehicleKitBackend;
class Rigidbody;
struct VehicleBackend;

/// One wheel of a vehicle: put it on a child object of the VehicleController's object, at the
/// wheel's centre with the spring at rest. The object is then moved and turned to show the
/// wheel (spring travel, steering, rolling); draw the tyre on a child of it, axle along x.
/// The settings are read when the vehicle is built (its body switched on or rebuilt).
class VehicleWheel : public Component {
 public:
  float radius = 0.5f;
  /// Rest length of the spring in metres.
  float suspensionDistance = 0.35f;
  bool steer = false;
  bool drive = false;
  /// Braked by the handbrake (the rear wheels).
  bool handbrake = false;

  static void Reflect(ClassBuilder<VehicleWheel>& c);

 private:
  friend struct VehicleKitBackend;
  friend class VehicleController;
  // Where the wheel sits with the spring at rest, in the vehicle object's frame (taken once).
  bool hasRest_ = false;
  Vec3 restPosition_{0.0f};
  Quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

/// The vehicle kit's driven vehicle: a Rigidbody on wheels (VehicleWheel children) with an
/// engine governed to `topSpeed`, brakes, a handbrake and speed-dependent steering.
///
/// Inputs are written by an input component and read at the start of every physics step, where
/// they are clamped (steer and throttle -1..1, brake and handbrake 0..1). A negative throttle
/// drives backwards. Right after clamping, the step works out the signed forward speed and
/// publishes it under the preference "BusSpeed" before the wheels are worked on.
class VehicleController : public Component {
 public:
  /// Where every running vehicle publishes its forward speed (m/s) each physics step.
  static constexpr const char* kSpeedKey = "BusSpeed";

  float steerInput = 0.0f;
  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float handbrakeInput = 0.0f;

  /// Acceleration at full throttle from rest on the flat, m/s² (fades as speed builds).
  float acceleration = 1.3f;
  /// Speed the engine is governed to, m/s; drag keeps the real top speed a little below.
  float topSpeed = 26.0f;
  /// Governed speed backwards, m/s.
  float reverseSpeed = 5.0f;
  /// Deceleration at full brake, m/s².
  float brakeDeceleration = 4.0f;
  /// Deceleration the handbrake gives through the rear wheels alone, m/s².
  float handbrakeDeceleration = 2.5f;
  /// Front-wheel lock at a standstill and at top speed, degrees; how fast the wheels turn, °/s.
  float maxSteerAngle = 36.0f;
  float highSpeedSteerAngle = 8.0f;
  float steerSpeed = 90.0f;
  /// How long the throttle takes from released to full, seconds (a smooth pull-away).
  float throttleRampTime = 0.8f;
  /// Body bounce in Hz, the share of critical damping, and how far a spring can compress (m).
  float suspensionFrequency = 1.4f;
  float suspensionDamping = 0.45f;
  float suspensionTravel = 0.25f;
  /// Tyre friction against the load on the wheel (1 = up to 1 g).
  float tyreGrip = 1.1f;
  /// How much cornering force leans the body (0 none, 1 full); low values keep tall buses up.
  float rollInfluence = 0.08f;
  /// Air drag in N per (m/s)² and rolling resistance as a share of the weight.
  float dragCoefficient = 3.5f;
  float rollingResistance = 0.012f;

  ~VehicleController() override;

  /// Forward speed of the body in m/s, negative when rolling backwards.
  float GetSpeed() const;
  /// Current angle of the steered wheels in degrees, positive to the right.
  float GetSteerAngle() const { return steerAngle_; }
  /// The steady speed at full throttle on the flat, m/s: where the engine's pull (governed to
  /// `topSpeed`) meets air drag, rolling resistance and the body's linear drag. Worked out from
  /// the settings and the Rigidbody's mass, without driving; 0 without a Rigidbody.
  float SteadyTopSpeed() const;
  /// Across the circle the outer front wheel traces at full lock at a crawl, m: from the
  /// wheelbase (steered to fixed axle) and `maxSteerAngle`. 0 without both kinds of wheel.
  float TurningCircle() const;
  /// Wheels touching the ground after the last physics step.
  int GetGroundedWheelCount() const { return groundedWheels_; }
  /// True when the body's centre of mass is within `kNearGround` metres of something solid below
  /// it (on its wheels, its side or its roof): the only time a reset may act.
  bool IsNearGround() const;
  /// Puts the vehicle back on its wheels: upright with its heading kept, lifted a little, at rest.
  /// Does nothing in the air (see IsNearGround): a reset is no lift.
  void ResetVehicle();
  /// Puts the vehicle at rest, upright on its wheels, at `position` (where the body's origin goes,
  /// on the ground) facing `yawDegrees` about the vertical axis (0 = +z, 90 = +x).
  void PlaceAt(Vec3 position, float yawDegrees);

  /// How far below the body's centre of mass the ground still counts as near, m.
  static constexpr float kNearGround = 2.5f;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<VehicleController>& c);

 private:
  friend struct VehicleKitBackend;

  void LeaveWorld();

  PhysicsWorld* world_ = nullptr;
  VehicleBackend* backend_ = nullptr;
  float appliedThrottle_ = 0.0f;
  float steerAngle_ = 0.0f;
  int groundedWheels_ = 0;
};

}  // namespace engine
