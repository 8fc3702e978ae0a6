#pragma once

#include "state/Game.h"

namespace game {

/// A brief shake of the main camera (a knock, a fall): after every camera has placed itself for
/// the frame, the camera is moved by a small wobble that dies away within `kDuration`, and put
/// back before the next frame's updates, so the views' own following never sees it. Off with
/// the player's no-camera-shake option.
class CameraShake : public engine::Component {
 public:
  /// Seconds a shake lasts, and its wobble's frequencies, Hz.
  static constexpr float kDuration = 0.4f;
  static constexpr float kSideHz = 23.0f;
  static constexpr float kUpHz = 31.0f;
  /// Largest wobble one shake may ask for, world units.
  static constexpr float kMaxAmplitude = 0.6f;

  /// Shakes the main camera by up to `amplitude` world units; a stronger shake on top of a
  /// weaker one takes over. Adds the component to the main camera the first time; does
  /// nothing without a main camera or with camera shake switched off.
  static void Kick(float amplitude);

  /// The wobble now, in the camera's own axes (x right, y up), world units.
  engine::Vec3 GetOffset() const { return applied_; }

  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

  static void Reflect(engine::ClassBuilder<CameraShake>& c);

 private:
  void PutBack();

  float amplitude_ = 0.0f;
  float age_ = kDuration;       // seconds since the shake began
  engine::Vec3 applied_{0.0f};  // camera-space offset added in the last LateUpdate
};

}  // namespace game
