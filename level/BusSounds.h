#pragma once

#include "state/Game.h"

namespace engine {
class Rigidbody;
class VehicleController;
}  // namespace engine

namespace game {

/// The sounds of the driven bus: the engine, whose pitch and loudness follow the speed and the
/// throttle; the hiss of the air brakes when they let go; tyres squealing in a hard corner; a
/// thump when the bus hits something; the horn (H, a gamepad's Y, or the HUD's horn button);
/// the doors at a stop. The vehicle manager puts one on the bus it selects; each sound is an
/// audio source on a child of the bus, so it stops with it.
class BusSounds : public engine::Component {
 public:
  /// Engine pitch at rest and its rise up to `kFullRevsSpeed`.
  static constexpr float kIdlePitch = 0.75f;
  static constexpr float kPitchRise = 1.35f;
  static constexpr float kFullRevsSpeed = 25.0f;  // m/s (90 km/h)
  /// Sideways speed of the body beyond which the tyres squeal, m/s, at a forward speed of at least:
  static constexpr float kSqueal = 2.5f;
  static constexpr float kSquealMinSpeed = 5.0f;
  /// Closing speed beyond which a hit thumps, m/s.
  static constexpr float kThump = 1.5f;
  /// The brakes hiss when released after this long, seconds.
  static constexpr float kBrakeHold = 0.4f;
  /// The horn sounds at least this long however short the press, and fades out over
  /// kHornRelease once let go; real seconds (the horn ignores slow motion).
  static constexpr float kHornShortest = 0.2f;
  static constexpr float kHornRelease = 0.12f;

  /// The pitch the engine plays at `speed` m/s and `throttle` 0..1.
  static float EnginePitch(float speed, float throttle);

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Sounds a short honk (a tap of the horn button).
  void Horn();
  /// The horn button held down and let go: the horn sounds in between (with the horn key).
  void HornButtonDown();
  void HornButtonUp();
  /// True while the horn sounds, its fade-out included.
  bool IsHornSounding() const;
  /// The doors opening at a stop.
  void PlayDoor();

  static void Reflect(engine::ClassBuilder<BusSounds>& c);

 private:
  engine::AudioSource* MakeSource(const char* name, const char* clip, bool loop);
  void UpdateEngine(float speed, float throttle, bool running);
  void UpdateBrakes(float brake, float speed);
  void UpdateSqueal(bool running);
  void UpdateHorn(bool running);
  void StartHorn();

  engine::Ref<engine::VehicleController> vehicle_;
  engine::Ref<const engine::Rigidbody> body_;  // the bus's own body, looked up once
  engine::Ref<engine::AudioSource> engine_;
  engine::Ref<engine::AudioSource> brakes_;
  engine::Ref<engine::AudioSource> squeal_;
  engine::Ref<engine::AudioSource> thump_;
  engine::Ref<engine::AudioSource> horn_;
  engine::Ref<engine::AudioSource> door_;
  float brakeHeld_ = 0.0f;  // seconds the brake has been held
  bool hornButtonHeld_ = false;
  bool hornWasHeld_ = false;  // the horn's key or button, the frame before
  float hornSounded_ = 0.0f;  // real seconds since the horn started
  float hornFading_ = -1.0f;  // real seconds into the fade-out; negative while not fading
};

}  // namespace game
