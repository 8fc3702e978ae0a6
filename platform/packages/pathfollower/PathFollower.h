#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

class Transform;

/// Moves its object along a path of points at a set speed, turning it to face the way it goes.
/// It moves while it is enabled and not paused: a scene that wants a mover to wait (a passenger
/// until the doors open) keeps it disabled, and enabling it sets it off from where the object
/// stands towards the first point. At the last point it stops, or goes round again from the
/// first when `loop` is set. Speeds are per second of scaled time, so it stands still while
/// the game is paused.
///
/// The path is `waypoints` (objects whose world positions are read as the mover reaches them,
/// so a path can sit in a prefab and move with it) when any are given, else `points` (world
/// positions).
///
/// With an `acceleration` the mover sets off gently: from standing (enabled, resumed, or at
/// the start) its speed grows at that rate up to `speed`, as a car pulls away. It always stops
/// at once.
class PathFollower : public Component {
 public:
  std::vector<Ref<Transform>> waypoints;
  std::vector<Vec3> points;
  /// World units per second.
  float speed = 2.0f;
  bool loop = false;
  /// Turns the object about the vertical axis to face the direction of travel.
  bool faceDirection = true;
  /// World units per second squared when setting off; 0: at full speed at once.
  float acceleration = 0.0f;

  /// Stops the mover where it is, with no time limit, until `Resume`.
  void Pause();
  /// Goes on from where `Pause` stopped it.
  void Resume();
  bool IsPaused() const { return paused_; }
  /// True once the last point is reached (never for a looping path).
  bool IsFinished() const { return finished_; }
  /// The speed it moves at now, world units per second: 0 while it stands.
  float GetCurrentSpeed() const { return moving_ ? currentSpeed_ : 0.0f; }
  /// Index of the point the mover is heading for.
  int GetTargetIndex() const { return target_; }
  int GetPointCount() const;
  /// World position of point `index`; the object's own position when out of range.
  Vec3 GetPoint(int index) const;

  void Update() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<PathFollower>& c);

 private:
  int target_ = 0;
  bool paused_ = false;
  bool finished_ = false;
  float currentSpeed_ = 0.0f;
  bool moving_ = false;  // moved in the last frame
};

}  // namespace engine
