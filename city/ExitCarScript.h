#pragma once

#include <string>
#include <vector>

#include "state/Game.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

/// The driver's side of a level played partly on foot. `ExitCarClicked` puts the driver on
/// foot beside the selected bus, freezes the buses and turns the camera to the walker; after
/// the fine point's dialog it stops the music, offers a dance and completes the level: 18 s
/// after a yes (the dance starts 1 s after it), 2 s after a no. All delays are scaled time.
///
/// Buses 1 to 4 have their references in the numbered fields; buses 5 to 16 in the `extra`
/// lists, in bus order.
class ExitCarScript : public Component {
 public:
  /// Where the walker stands after leaving bus 1 ... 4 (beside its door).
  Transform* playerPos1 = nullptr;
  Transform* playerPos2 = nullptr;
  Transform* playerPos3 = nullptr;
  Transform* playerPos4 = nullptr;
  /// The walking character; the hotel's attendant takes its place after the key change.
  GameObject* player = nullptr;
  /// The on-screen walking joystick.
  GameObject* joystick = nullptr;
  /// The buses' bodies, frozen while the player is on foot.
  Rigidbody* carKinematic1 = nullptr;
  Rigidbody* carKinematic2 = nullptr;
  Rigidbody* carKinematic3 = nullptr;
  Rigidbody* carKinematic4 = nullptr;
  /// The point the camera follows while walking.
  GameObject* playerCom = nullptr;
  /// HUD button bound to `ExitCarClicked`.
  GameObject* exitCarButton = nullptr;
  /// The walker's animated figure; its child "Harry" stays in the scene during the dance.
  GameObject* PlayerAnimator = nullptr;
  /// A dance animation set; kept for the scene, the code does not use it.
  std::string DancerAnimator;
  /// Put in the walker's place when the dance starts.
  GameObject* FakePoliceMan = nullptr;
  /// The joystick the fine point hides.
  GameObject* MyJoystick = nullptr;
  AudioSource* GPsound = nullptr;
  /// The dance music; plays when enabled.
  AudioSource* Dancesound = nullptr;
  /// The dance offer, with a yes and a no button.
  GameObject* DanceDialog = nullptr;
  GameObject* speedmeter = nullptr;
  /// Buses 5, 6, ...: the walker's place beside each and each one's body.
  std::vector<Transform*> extraPlayerPos;
  std::vector<Rigidbody*> extraCarKinematic;

  /// Seconds from a yes to the end of the level, from a no, and from a yes to the dance.
  static constexpr float kCompleteAfterDance = 18.0f;
  static constexpr float kCompleteWithoutDance = 2.0f;
  static constexpr float kDanceDelay = 1.0f;
  /// Seconds from the fine's OK to the dance offer.
  static constexpr float kDanceOfferDelay = 1.0f;

  /// The walker's place for bus `bus` (1-based); null when it has none.
  Transform* PlayerPosFor(int bus) const;
  /// The bodies of every bus that has one here.
  std::vector<Rigidbody*> AllBusBodies() const;

  /// The exit-car button: the driver gets out and walks.
  void ExitCarClicked();
  /// Lets physics move the buses again (boarding).
  void CarKinematicFalse();
  /// The fine dialog's OK.
  void OkButtonclicked();
  void ShowDancingDialog();
  void DanceDialogYesButtonClicked();
  void DanceDialogNoButtonClicked();
  void InvokeGameCompleteAfterDance();
  void InvokeGameCompleteWithoutDance();
  void StartDance();
  void Gamecomplete();

  static void Reflect(ClassBuilder<ExitCarScript>& c);
};

}  // namespace game
