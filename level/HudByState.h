#pragma once

#include <vector>

#include "state/Game.h"
#include "state/PlayRun.h"

namespace game {

/// Keeps the HUD's buttons to what the player is doing (the run's `PlayerActivity`): the bus's
/// controls only while driving, the walker's only on foot, the pause button and the timer on
/// foot as at the wheel, and no button of the HUD over a dialog or a result. What it hides for
/// a dialog or a walk comes back when that is over; the game's own showing and hiding
/// goes on as before underneath.
///
/// The HUD's own dialogs (objective, pause, results) are drawn over its buttons and take their
/// touches; a dialog on a canvas drawn under the HUD (the on-foot dialogs) has the buttons
/// hidden while it is shown, and after a result every button goes.
class HudByState : public engine::Component {
 public:
  /// Shown only while driving, and back when the driver boards again (pedals, steering, horn,
  /// camera view, reset, nitro).
  std::vector<engine::Ref<engine::GameObject>> busControls;
  /// Offered only while driving (get out, stop a car); dropped, not kept, once on foot.
  std::vector<engine::Ref<engine::GameObject>> drivingButtons;
  /// Offered only on foot (the joystick, get in).
  std::vector<engine::Ref<engine::GameObject>> walkingButtons;
  /// The HUD pause button: at the wheel and on foot, never over a dialog.
  engine::Ref<engine::GameObject> pauseButton;
  /// The time left: shown on foot too while the countdown runs.
  engine::Ref<engine::GameObject> timer;

  void LateUpdate() override;

  static void Reflect(engine::ClassBuilder<HudByState>& c);

 private:
  enum class Group { Bus, Driving, Walking, Pause };
  struct Hidden {
    engine::Ref<engine::GameObject> object;
    Group group;
  };

  static bool ShownIn(Group group, PlayerActivity activity);
  /// What `object` shows for: the run's activity, except that a pause, or a dialog it is not
  /// drawn over, leaves it as it is for the walk or the drive underneath.
  static PlayerActivity ShownFor(const PlayRun& run, engine::GameObject* object);
  /// True when `button` is drawn over `dialog`: on a canvas of its own drawn after the dialog's.
  static bool DrawnOver(engine::GameObject* button, engine::GameObject* dialog);
  void Follow(engine::GameObject* object, Group group, const PlayRun& run);
  void ShowOnFoot();

  std::vector<Hidden> hidden_;
  bool wasOnFoot_ = false;
};

}  // namespace game
