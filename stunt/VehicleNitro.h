#pragma once

#include "state/RunNitro.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

/// On the player's bus: the nitro boost. While the nitro button is held the bus is pushed
/// straight ahead (below `maxVelocity`), the afterburners burn and, in `Acceleration` mode,
/// the main camera's view widens from `startLook` to `EndLook`. In the stunt mode the push
/// burns the fuel of `nitrobar`, refilled by driving through pickups (tag "nitro"), and the
/// button is only offered while there is fuel; in the city mode the boost never runs out.
class VehicleNitro : public RunNitro {
 public:
  enum class Mode { Acceleration = 0, Impulse = 1 };

  /// Fuel used per second of pushing (a full bar lasts 5 s).
  static constexpr float kBurnRate = 0.2f;
  /// Fuel gained per second inside a pickup (a pickup fills the bar at once).
  static constexpr float kRefillRate = 35.0f;
  /// Field-of-view change, degrees per second, while boosting and after.
  static constexpr float kWidenRate = 40.0f;
  static constexpr float kNarrowRate = 60.0f;

  Mode mode = Mode::Acceleration;
  /// Push strength: m/s² in `Acceleration` mode, m/s added per frame in `Impulse` mode.
  float value = 10.0f;
  /// The push acts only below this speed, m/s.
  float maxVelocity = 50.0f;
  /// The main camera's resting and boosted vertical field of view, degrees.
  float startLook = 60.0f;
  float EndLook = 75.0f;
  /// The fuel bar; its fill amount (0..1) is the fuel. May be null (no fuel is shown or used).
  engine::Ref<engine::Image> nitrobar;
  /// Burn while the button is held; may be null.
  engine::Ref<engine::GameObject> Car1AfterBurner1;
  engine::Ref<engine::GameObject> Car1AfterBurner2;

  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// The nitro button pressed and released.
  void NitroButtonClickedDown1() override;
  void NitroButtonClickedUp1() override;

  bool IsNitroClicked() const { return NitroClicked; }

  static void Reflect(engine::ClassBuilder<VehicleNitro>& c);

 private:
  int GetModeValue() const { return static_cast<int>(mode); }
  void SetModeValue(int m);
  float Speed() const;
  float Fuel() const;
  void SetFuel(float fill);
  void SetNitroButtonActive(bool active);

  engine::Ref<engine::Rigidbody> m_rigidbody;
  bool NitroClicked = false;
  bool nitrobarimage = false;
  bool isNitro = false;
  int Selectedmode = 0;
};

}  // namespace game
