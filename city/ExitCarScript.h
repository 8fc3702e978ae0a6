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
  Ref<Transform> playerPos1;
  Ref<Transform> playerPos2;
  Ref<Transform> playerPos3;
  Ref<Transform> playerPos4;
  /// The walking character; the hotel's attendant takes its place after the key change.
  Ref<GameObject> player;
  /// The on-screen walking joystick.
  Ref<GameObject> joystick;
  /// The buses' bodies, frozen while the player is on foot.
  Ref<Rigidbody> carKinematic1;
  Ref<Rigidbody> carKinematic2;
  Ref<Rigidbody> carKinematic3;
  Ref<Rigidbody> carKinematic4;
  /// The point the camera follows while walking.
  Ref<GameObject> playerCom;
  /// HUD button bound to `ExitCarClicked`.
  Ref<GameObject> exitCarButton;
  /// The walker's animated figure; its child "Harry" stays in the scene during the dance.
  Ref<GameObject> PlayerAnimator;
  /// A dance animation set; kept for the scene, the code does not use it.
  std::string DancerAnimator;
  /// Put in the walker's place when the dance starts.
  Ref<GameObject> FakePoliceMan;
  /// The joystick the fine point hides.
  Ref<GameObject> MyJoystick;
  Ref<AudioSource> GPsound;
  /// The dance music; plays when enabled.
  Ref<AudioSource> Dancesound;
  /// The dance offer, with a yes and a no button.
  Ref<GameObject> DanceDialog;
  Ref<GameObject> speedmeter;
  /// Buses 5, 6, ...: the walker's place beside each and each one's body.
  std::vector<Ref<Transform>> extraPlayerPos;
  std::vector<Ref<Rigidbody>> extraCarKinematic;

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
