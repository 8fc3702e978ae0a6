#pragma once

#include <string>
#include <vector>

#include "state/Game.h"

namespace engine {
class OnScreenJoystick;
}  // namespace engine

namespace game {

class AutopilotOnFootRoute;

/// The test driver's feet: it plays the scene's AutopilotOnFootRoute with the player's own
/// inputs, tapping the on-foot buttons and dialogs through the UI and walking by dragging a
/// finger on the on-screen joystick, aiming with the camera as a player does. It rides along
/// with the Autopilot, which keeps driving the bus between the on-foot steps.
class AutopilotOnFoot : public engine::Component {
 public:
  /// Distance, metres, at which a walking point counts as reached.
  float reachRadius = 0.6f;
  /// Remaining walk, metres, below which the walker slows from a run to a walk.
  float runDistance = 2.5f;
  /// Pause between two taps, seconds of game time, as a player reads the next dialog.
  float tapPause = 0.4f;
  /// The step being played (index into the route's steps), for testers.
  int step = 0;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

  static void Reflect(engine::ClassBuilder<AutopilotOnFoot>& c);

 private:
  struct Step {
    bool walk = false;
    std::vector<std::string> ops;  // for a tap: "Type.Method" alternatives
    int path = 0;                  // for a walk
    bool toBus = false;            // the walk ends at the bus's door
  };

  Step Parse(size_t index) const;
  /// The shown, interactable button bound to one of `ops`; null when none is.
  engine::Button* FindButton(const std::vector<std::string>& ops) const;
  bool BusAtRest() const;
  /// The "DoorSpot" of the bus in play; null when none.
  const engine::GameObject* BusDoor() const;
  void Tap(engine::Button& button);
  /// One frame of walking; true when the walk is over.
  bool Walk(const Step& walk);
  void Steer(engine::OnScreenJoystick& stick, engine::Vec2 axis);
  void LiftFinger();

  engine::Ref<AutopilotOnFootRoute> route_;
  int point_ = 0;
  bool fingerDown_ = false;
  engine::Ref<engine::OnScreenJoystick> stick_;
  engine::Vec2 fingerAt_{0.0f};
  double nextTapAt_ = 0.0;
};

}  // namespace game
