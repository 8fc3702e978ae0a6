#pragma once

#include <memory>

#include "level/RunRecording.h"
#include "state/Game.h"

namespace game {

/// A see-through copy of the bus in play that drives a recorded run along its path, on the
/// level's own clock from the moment the objective is confirmed, so the player races their
/// best. It touches nothing: no collider, no body, no shadow.
class GhostBus : public engine::Component {
 public:
  /// How much of the ghost shows, 0 (nothing) to 1 (solid).
  float opacity = 0.45f;

  /// Puts a ghost of `run` into `scene` (an object "GhostBus"); null when the run has no path.
  static GhostBus* Show(engine::Scene& scene, std::shared_ptr<const RunRecording> run);

  /// Scaled seconds of the run the ghost is at.
  float GetRunTime() const { return runTime_; }

  void Start() override;
  void LateUpdate() override;

  static void Reflect(engine::ClassBuilder<GhostBus>& c);

 private:
  /// Copies the look of the bus in play; false while there is none.
  bool BuildLook();
  void MoveTo(float runTime);

  std::shared_ptr<const RunRecording> run_;
  float runTime_ = 0.0f;
  bool started_ = false;
  bool built_ = false;
};

}  // namespace game
