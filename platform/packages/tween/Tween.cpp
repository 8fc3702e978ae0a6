/*
 * Animates an object's position, scale or colour over time. The free functions build a Spec, its
 * setters refine it, and Tweens hands it to the TweenPlayer on the object as a track of steps.
 * Tracks run side by side, while the steps within one run in turn. Each Update advances the tracks
 * first, then drops the finished ones, and only then runs completion callbacks; tweens started
 * meanwhile wait in a second list and join last.
 */
#include "platform/packages/tween/Tween.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine::tween {

// The setters return the spec itself so that calls chain. On a temporary, such as the result of
// MoveTo, that reference lasts only to the end of the full expression, so keep the result by
// value.
Spec& Spec::SetEase(Ease value) {
  ease = value;
  return *this;
}
Spec& Spec::SetDelay(float seconds) {
  delay = std::max(seconds, 0.0f);
  return *this;
}
Spec& Spec::SetUnscaled() {
  unscaled = true;
  return *this;
}
Spec& Spec::OnComplete(std::function<void()> callback) {
  onComplete = std::move(callback);
  return *this;
}

namespace {

Spec Make(Property property, Vec4 to, float seconds) {
  Spec spec;
  spec.property = property;
  spec.to = to;
  spec.duration = std::max(seconds, 0.0f);
  return spec;
}

// Adds the player on first use; Kill and CountPlaying only look for one, so they never create it.
TweenPlayer& PlayerOf(GameObject& object) {
  if (auto* player = object.GetComponent<TweenPlayer>()) return *player;
  return *object.AddComponent<TweenPlayer>();
}

}  // namespace

Spec MoveTo(Vec3 worldPosition, float seconds) {
  return Make(Property::Position, Vec4(worldPosition, 0.0f), seconds);
}
Spec MoveLocalX(float x, float seconds) {
  return Make(Property::LocalX, Vec4(x, 0.0f, 0.0f, 0.0f), seconds);
}
Spec ScaleTo(float uniformScale, float seconds) {
  return Make(Property::UniformScale, Vec4(uniformScale, 0.0f, 0.0f, 0.0f), seconds);
}
Spec ColorTo(Color color, float seconds) {
  return Make(Property::MainColor, color, seconds);
}

void Tweens::Play(GameObject& object, Spec spec) {
  std::vector<Spec> one;
  one.push_back(std::move(spec));
  PlaySequence(object, std::move(one));
}

void Tweens::PlaySequence(GameObject& object, std::vector<Spec> specs) {
  if (specs.empty()) return;
  TweenPlayer& player = PlayerOf(object);
  // During an Update the track goes to added_, since growing tracks_ could move the elements being
  // walked.
  TweenPlayer::Track track;
  track.steps = std::move(specs);
  (player.updating_ ? player.added_ : player.tracks_).push_back(std::move(track));
}

void Tweens::Kill(GameObject& object) {
  if (auto* player = object.GetComponent<TweenPlayer>()) {
    // Completions already collected by the running Update still get called, even when one of them
    // calls this.
    player->tracks_.clear();
    player->added_.clear();
  }
}

int Tweens::CountPlaying(const GameObject& object) {
  const auto* player = object.GetComponent<TweenPlayer>();
  return player ? static_cast<int>(player->tracks_.size() + player->added_.size()) : 0;
}

void TweenPlayer::Update() {
  std::vector<std::function<void()>> completed;
  updating_ = true;
  // When two tracks write the same property in a frame, the one added later wins.
  for (Track& track : tracks_) {
    const bool unscaled = track.step < track.steps.size() && track.steps[track.step].unscaled;
    Advance(track, unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime(), completed);
  }
  updating_ = false;
  // Finished tracks go before the callbacks run, so CountPlaying inside a callback no longer
  // counts them.
  std::erase_if(tracks_, [](const Track& t) { return t.step >= t.steps.size(); });
  // Callbacks run after the walk: they may start new tweens here, or kill these.
  for (auto& callback : completed) {
    // Sends tweens started by the callback to added_, so they first advance in the next Update.
    updating_ = true;
    callback();
    updating_ = false;
  }
  for (Track& track : added_) tracks_.push_back(std::move(track));
  added_.clear();
}

void TweenPlayer::Advance(Track& track, float dt, std::vector<std::function<void()>>& completed) {
  float left = dt;
  while (track.step < track.steps.size()) {
    Spec& spec = track.steps[track.step];
    track.elapsed += left;
    if (track.elapsed < spec.delay) return;
    if (!track.started) {
      track.started = true;
      // Read only once the delay is over, so a step starts from whatever value the object has by
      // then, including the end value of the step before.
      track.from = Read(spec.property);
    }
    const float into = track.elapsed - spec.delay;
    if (spec.duration > 0.0f && into < spec.duration) {
      const float k = Evaluate(spec.ease, into / spec.duration);
      Write(spec.property, track.from + (spec.to - track.from) * k);
      return;
    }
    // Sets the exact end value, whatever the curve gave last. With a duration of 0.3, elapsed 0.25
    // and dt 0.1, into is 0.35, so the next step begins with 0.05 already counted towards its
    // delay or duration.
    Write(spec.property, spec.to);
    // Copied, because the track and its specs may be erased before the callback runs.
    if (spec.onComplete) completed.push_back(spec.onComplete);
    // Time beyond the end goes to the next step, so a sequence keeps its total length.
    left = into - spec.duration;
    track.elapsed = 0.0f;
    track.started = false;
    ++track.step;
  }
}

Vec4 TweenPlayer::Read(Property property) const {
  const Transform& t = GetTransform();
  switch (property) {
    case Property::Position:
      return Vec4(t.GetPosition(), 0.0f);
    case Property::LocalX:
      // A UI element's local X is where it sits in its parent's rectangle.
      if (const auto* rect = GetGameObject()->GetComponent<RectTransform>()) {
        return Vec4(rect->anchoredPosition.x, 0.0f, 0.0f, 0.0f);
      }
      return Vec4(t.GetLocalPosition().x, 0.0f, 0.0f, 0.0f);
    case Property::UniformScale:
      // Only x is read but Write sets all three axes, so a scale of (2, 1, 1) becomes uniform from
      // the first write.
      return Vec4(t.GetLocalScale().x, 0.0f, 0.0f, 0.0f);
    case Property::MainColor:
      if (const auto* mesh = GetGameObject()->GetComponent<MeshRenderer>()) return mesh->material.mainColor;
      if (const auto* graphic = GetGameObject()->GetComponent<Graphic>()) return graphic->color;
      return Vec4(1.0f);
  }
  return Vec4(0.0f);
}

void TweenPlayer::Write(Property property, Vec4 value) {
  Transform& t = GetTransform();
  switch (property) {
    case Property::Position:
      t.SetPosition(Vec3(value));
      return;
    case Property::LocalX: {
      if (auto* rect = GetGameObject()->GetComponent<RectTransform>()) {
        rect->anchoredPosition.x = value.x;
        return;
      }
      Vec3 p = t.GetLocalPosition();
      p.x = value.x;
      t.SetLocalPosition(p);
      return;
    }
    case Property::UniformScale:
      t.SetLocalScale(Vec3(value.x));
      return;
    case Property::MainColor:
      // The mesh comes before the graphic, in the same order as in Read. With neither, nothing is
      // written, yet the tween still runs its time and completes.
      if (auto* mesh = GetGameObject()->GetComponent<MeshRenderer>()) {
        mesh->material.mainColor = value;
      } else if (auto* graphic = GetGameObject()->GetComponent<Graphic>()) {
        graphic->color = value;
      }
      return;
  }
}

COACHLINE_COMPONENT(TweenPlayer);

}  // namespace engine::tween
