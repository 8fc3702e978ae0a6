#pragma once

#include "state/Game.h"

namespace game {

/// How TweenController plays when its object starts.
enum class TweenKind {
  MovementOneWay = 0,                     // move to the target
  MovementTwoWay = 1,                     // move there, then back after the move's time
  MovementTwoWayWithSequence = 2,         // the same as one sequence
  MovementOneWayColorChange = 3,          // move there, then change colour
  MovementOneWayColorChangeAndScale = 4,  // move there, scale up in half the move's time, then colour
};

/// A one-shot tween played when the object starts (dialogs sliding in, a coin that pops).
/// A target of the zero vector means the object's own position (it stays in place).
class TweenController : public engine::Component {
 public:
  engine::Vec3 _targetLocation{0.0f};
  float _moveDuration = 1.0f;  // seconds
  int _moveEase = 0;           // an easing curve of the tween package (0 = linear)
  engine::Color _targetColor{0.0f};
  float _scaleMultiplier = 3.0f;
  float _colorChangeDuration = 1.0f;  // seconds
  int _tweenKind = static_cast<int>(TweenKind::MovementOneWay);

  void Start() override;

  static void Reflect(engine::ClassBuilder<TweenController>& c);

 private:
  engine::Routine MoveBackLater(engine::Vec3 home);
};

}  // namespace game
