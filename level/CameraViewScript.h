#pragma once

#include "state/Game.h"

namespace engine {
class VehicleCameraController;
}  // namespace engine

namespace game {

/// The driving views, in the order the camera button and the C key cycle them.
enum class CameraView { Chase = 0, CloseChase = 1, Cockpit = 2, TopDown = 3 };
inline constexpr int kCameraViewCount = 4;

/// Switches the main camera between the chase view, a closer chase, the driver's seat and a
/// view from above. The view is kept in the saved progress ("CameraView") and applied to every
/// bus. The vehicle manager puts one on the vehicle camera's object; in the chase views the
/// vehicle camera moves the camera, in the others this does.
class CameraViewScript : public engine::Component {
 public:
  /// The close chase: this share of the bus's own gap behind its tail, and of its height.
  static constexpr float kCloseDistance = 0.5f;
  static constexpr float kCloseHeight = 0.6f;
  /// Height of the view from above, world units, and how far ahead of the bus it is centred.
  static constexpr float kTopDownHeight = 50.0f;
  static constexpr float kTopDownAhead = 18.0f;
  /// Rate, per second, at which the view from above turns to the bus's heading: the road turns
  /// smoothly under a turning bus instead of with every swing of its tail.
  static constexpr float kTopDownTurnRate = 1.5f;

  /// The bus being driven and its own chase distance and height.
  engine::Ref<engine::Transform> bus;
  float busDistance = 10.0f;
  float busHeight = 5.0f;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  /// The next view (the camera button, C).
  void NextView();
  /// View 0..3; another number is ignored.
  void SetView(int view);
  int GetView() const { return static_cast<int>(view_); }
  /// Applies the view again (a new bus, a new follow distance).
  void Refresh() { Apply(); }
  /// Steps aside while the player is on foot: the bus's shell shows, the vehicle camera runs
  /// (following the walker) and the view key does nothing; the saved view is kept.
  void Suspend();
  /// Back in the bus: the saved view again.
  void Resume();
  /// The driver's eye on `bus` in the bus's own coordinates, from its body's box.
  engine::Vec3 CockpitPoint() const;

  static void Reflect(engine::ClassBuilder<CameraViewScript>& c);

 private:
  void Apply();
  /// Places the view from above for this frame.
  void FollowFromAbove();
  /// Takes a field of view or camera distance changed in the settings since the last frame.
  void FollowSettings();
  /// Shows the driver's dashboard, wheel and pillars and hides the shell around the eye in
  /// the cockpit view, and the other way round in the others.
  void ShowCockpit(bool shown);
  engine::GameObject* BuildCockpit();

  engine::Ref<engine::VehicleCameraController> follow_;
  CameraView view_ = CameraView::Chase;
  engine::Ref<engine::Transform> cockpitBus_;  // the bus whose shell is hidden now
  float fieldOfView_ = 0.0f;                   // the player's setting, degrees, as last given to the camera
  float distanceShare_ = 0.0f;                 // the camera distance setting the follow distance was made with
  float topDownHeading_ = 0.0f;                // the heading of the view from above, degrees
  bool topDownSnap_ = true;                    // the view from above starts at the bus's heading
};

}  // namespace game
