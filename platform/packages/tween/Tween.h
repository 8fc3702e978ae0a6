#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/packages/tween/Easing.h"

namespace engine::tween {

/// What a tween animates on its object.
enum class Property {
  Position,      // world position
  LocalX,        // the local X coordinate only (of a UI element: its anchored X)
  UniformScale,  // the local scale, the same on every axis
  MainColor,     // the mesh's material colour, or the UI graphic's colour
};

/// One tween: a property of an object going from its value when the tween starts to `to` over
/// `duration` seconds of scaled game time (so a pause stops it), after `delay` seconds.
struct Spec {
  Property property = Property::Position;
  Vec4 to{0.0f};          // xyz for a position, x for a coordinate or a scale, rgba for a colour
  float duration = 0.0f;  // seconds; 0 sets the value at once
  Ease ease = Ease::Linear;
  float delay = 0.0f;                // seconds before the tween starts
  std::function<void()> onComplete;  // called once, when the end value is set
  bool unscaled = false;             // runs in real time, through pauses (menus over a frozen game)

  Spec& SetEase(Ease value);
  Spec& SetDelay(float seconds);
  Spec& SetUnscaled();
  Spec& OnComplete(std::function<void()> callback);
};

Spec MoveTo(Vec3 worldPosition, float seconds);
Spec MoveLocalX(float x, float seconds);
Spec ScaleTo(float uniformScale, float seconds);
Spec ColorTo(Color color, float seconds);

/// Plays tweens. They live in a TweenPlayer added to the object they animate, so they stop
/// with it: a destroyed object takes its tweens along, an inactive one holds them.
class Tweens {
 public:
  /// Starts `spec` on `object`, beside whatever else plays there.
  static void Play(GameObject& object, Spec spec);
  /// Plays the specs one after another (a sequence); each starts from where the last ended.
  static void PlaySequence(GameObject& object, std::vector<Spec> specs);
  /// Stops every tween of `object` where it stands, without their completion calls.
  static void Kill(GameObject& object);
  /// Tweens of `object` still running or waiting for their delay.
  static int CountPlaying(const GameObject& object);
};

/// The tweens of one object, stepped every frame. Added by Tweens; not placed in scenes.
class TweenPlayer : public Component {
 public:
  void Update() override;

 private:
  friend class Tweens;
  struct Track {
    std::vector<Spec> steps;
    size_t step = 0;
    float elapsed = 0.0f;  // seconds into the current step, its delay included
    bool started = false;
    Vec4 from{0.0f};
  };

  /// Advances a track by `dt`; returns the callbacks of the steps it completed.
  void Advance(Track& track, float dt, std::vector<std::function<void()>>& completed);
  Vec4 Read(Property property) const;
  void Write(Property property, Vec4 value);

  std::vector<Track> tracks_;
  std::vector<Track> added_;  // started during an Update, joined after it
  bool updating_ = false;
};

}  // namespace engine::tween
