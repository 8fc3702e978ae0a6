/*
 * Turns a few scene numbers into tweens on the object itself, once, at start. The position at that
 * moment is kept as home, the place both two-way kinds return to. One of them chains the moves in
 * a sequence, while the other waits in a coroutine and then plays a second tween.
 */
#include "effects/TweenController.h"

#include "platform/packages/tween/Tween.h"

using namespace engine;

namespace game {

namespace tw = engine::tween;

void TweenController::Start() {
  GameObject& self = *GetGameObject();
  const Vec3 home = GetTransform().GetPosition();
  // Must come before the switch: every kind reads the target, and without this a zero vector would
  // send the object to the world origin.
  if (_targetLocation == Vec3(0.0f)) _targetLocation = home;
  const tw::Ease ease = tw::EaseFromIndex(_moveEase);
  auto move = [&](Vec3 to) { return tw::MoveTo(to, _moveDuration).SetEase(ease); };

  switch (static_cast<TweenKind>(_tweenKind)) {
    case TweenKind::MovementOneWay:
      tw::Tweens::Play(self, move(_targetLocation));
      break;
    case TweenKind::MovementTwoWay:
      tw::Tweens::Play(self, move(_targetLocation));
      StartCoroutine(MoveBackLater(home));
      break;
    case TweenKind::MovementTwoWayWithSequence:
      tw::Tweens::PlaySequence(self, {move(_targetLocation), move(home)});
      break;
    case TweenKind::MovementOneWayColorChange:
      tw::Tweens::PlaySequence(self,
                               {move(_targetLocation), tw::ColorTo(_targetColor, _colorChangeDuration).SetEase(ease)});
      break;
    case TweenKind::MovementOneWayColorChangeAndScale:
      // With the default durations this takes 1 s to move, 0.5 s to scale and 1 s to colour, 2.5 s
      // in all.
      tw::Tweens::PlaySequence(
          self, {move(_targetLocation), tw::ScaleTo(_scaleMultiplier, _moveDuration * 0.5f).SetEase(ease),
                 tw::ColorTo(_targetColor, _colorChangeDuration).SetEase(ease)});
      break;
    default:
      Log::Error("TweenController on " + self.GetPath() + ": unknown _tweenKind " + std::to_string(_tweenKind));
      break;
  }
}

// Takes home by value because the coroutine is still waiting after Start has returned and its
// locals are gone.
Routine TweenController::MoveBackLater(Vec3 home) {
  co_await WaitForSeconds{_moveDuration};
  tw::Tweens::Play(*GetGameObject(), tw::MoveTo(home, _moveDuration).SetEase(tw::EaseFromIndex(_moveEase)));
}

void TweenController::Reflect(ClassBuilder<TweenController>& c) {
  c.COACHLINE_FIELD(TweenController, _targetLocation)
      .COACHLINE_FIELD(TweenController, _moveDuration)
      .COACHLINE_FIELD(TweenController, _moveEase)
      .COACHLINE_FIELD(TweenController, _targetColor)
      .COACHLINE_FIELD(TweenController, _scaleMultiplier)
      .COACHLINE_FIELD(TweenController, _colorChangeDuration)
      .COACHLINE_FIELD(TweenController, _tweenKind);
}

COACHLINE_COMPONENT(TweenController);

}  // namespace game
