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
class ExitCarScript : public engine::Component {
 public:
  /// Where the walker stands after leaving bus 1 ... 4 (beside its door).
  engine::Ref<engine::Transform> playerPos1;
  engine::Ref<engine::Transform> playerPos2;
  engine::Ref<engine::Transform> playerPos3;
  engine::Ref<engine::Transform> playerPos4;
  /// The walking character; the hotel's attendant takes its place after the key change.
  engine::Ref<engine::GameObject> player;
  /// The on-screen walking joystick.
  engine::Ref<engine::GameObject> joystick;
  /// The buses' bodies, frozen while the player is on foot.
  engine::Ref<engine::Rigidbody> carKinematic1;
  engine::Ref<engine::Rigidbody> carKinematic2;
  engine::Ref<engine::Rigidbody> carKinematic3;
  engine::Ref<engine::Rigidbody> carKinematic4;
  /// The point the camera follows while walking.
  engine::Ref<engine::GameObject> playerCom;
  /// HUD button bound to `ExitCarClicked`.
  engine::Ref<engine::GameObject> exitCarButton;
  /// The walker's animated figure; its child "Harry" stays in the scene during the dance.
  engine::Ref<engine::GameObject> PlayerAnimator;
  /// A dance animation set; kept for the scene, the code does not use it.
  std::string DancerAnimator;
  /// Put in the walker's place when the dance starts.
  engine::Ref<engine::GameObject> FakePoliceMan;
  /// The joystick the fine point hides.
  engine::Ref<engine::GameObject> MyJoystick;
  engine::Ref<engine::AudioSource> GPsound;
  /// The dance music; plays when enabled.
  engine::Ref<engine::AudioSource> Dancesound;
  /// The dance offer, with a yes and a no button.
  engine::Ref<engine::GameObject> DanceDialog;
  engine::Ref<engine::GameObject> speedmeter;
  /// Buses 5, 6, ...: the walker's place beside each and each one's body.
  std::vector<engine::Ref<engine::Transform>> extraPlayerPos;
  std::vector<engine::Ref<engine::Rigidbody>> extraCarKinematic;

  /// Seconds from a yes to the end of the level, from a no, and from a yes to the dance.
  static constexpr float kCompleteAfterDance = 18.0f;
  static constexpr float kCompleteWithoutDance = 2.0f;
  static constexpr float kDanceDelay = 1.0f;
  /// Seconds from the fine's OK to the dance offer.
  static constexpr float kDanceOfferDelay = 1.0f;

  /// The walker's place for bus `bus` (1-based); null when it has none.
  engine::Transform* PlayerPosFor(int bus) const;
  /// The bodies of every bus that has one here.
  std::vector<engine::Rigidbody*> AllBusBodies() const;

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

  static void Reflect(engine::ClassBuilder<ExitCarScript>& c);
};

}  // namespace game
