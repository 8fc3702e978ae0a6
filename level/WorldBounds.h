#pragma once

#include <vector>

#include "state/RunBounds.h"

namespace engine {
class Rigidbody;
class VehicleController;
}  // namespace engine

namespace game {

/// The playable space of a play scene and the safety net under it. The scene closes its ground
/// with things the player sees (walls, barriers, the sea round a course); should the bus or the
/// walker still leave it (under the ground, past the edge), this brings them back to the last
/// safe place: the bus onto the lane it last drove on, upright and facing along it, the walker to
/// where he last stood, behind a short fade to black. The level's clock is not touched. The
/// RESET button asks for the same bring-back; it is refused in the air.
///
/// Watches the bus the driving input steers (while it moves under physics) and every walker the
/// player's stick moves. Does nothing once the run has ended.
class WorldBounds : public RunBounds {
 public:
  /// The playable area, world x and z in metres; past it is out.
  float minX = -1e4f;
  float maxX = 1e4f;
  float minZ = -1e4f;
  float maxZ = 1e4f;
  /// Below this height (m) is out: under the ground or fallen off the edge.
  float floorY = -5.0f;
  /// The lanes: lane k runs from `laneStarts[k]` to `laneEnds[k]` in its direction of travel, on
  /// its centre line at the road's height. A bus is only brought back onto a lane.
  std::vector<engine::Vec3> laneStarts;
  std::vector<engine::Vec3> laneEnds;
  /// How far from a lane's centre line (m) the bus still counts as on its road.
  float laneReach = 6.0f;
  /// How far from a lane's ends (m) a bus is put down, so that it does not face a barrier.
  float laneEndMargin = 14.0f;
  /// Seconds out of the playable space before the bring-back starts.
  float outDelay = 0.3f;
  /// Seconds of the fade to black, and again of the fade back (unscaled time).
  float fadeTime = 0.3f;
  /// A full-screen black picture, shown only during a bring-back; may be null.
  engine::Ref<engine::Image> fade;
  /// Bring-backs so far in this scene (for the log and for checks).
  int bringBacks = 0;

  /// Starts the bring-back of the bus as the RESET button asks: only when the bus stands on or
  /// near the ground, moves under physics and is not already being brought back. Returns
  /// whether it started.
  bool RequestReset(engine::VehicleController& bus) override;
  /// True while `body` (the bus's or walker's object) is in the playable space.
  bool IsInside(engine::Vec3 position) const;
  /// True while a bring-back runs (fading out, moving, fading in).
  bool IsBringingBack() const { return phase_ != Phase::Idle; }

  /// The scene's bounds; null when the scene has none.
  static WorldBounds* InScene();

  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  static void Reflect(engine::ClassBuilder<WorldBounds>& c);

 private:
  enum class Phase { Idle, FadingOut, FadingIn };
  /// Where something was last safe: position on the ground and heading (degrees).
  struct SafePlace {
    bool known = false;
    engine::Vec3 position{0.0f};
    float yaw = 0.0f;
  };
  struct Watched {
    engine::Ref<engine::GameObject> object;
    SafePlace safe;
    float outFor = 0.0f;
  };

  /// The bus the driving input steers, when it moves under physics; else null.
  engine::VehicleController* DrivenBus() const;
  Watched& WatchedFor(engine::GameObject& object);
  void WatchBus(engine::VehicleController& bus, float dt);
  void WatchWalker(engine::GameObject& walker, float dt);
  /// The place on the nearest lane to `position`, facing along it (the lane that runs nearest
  /// to `forward` when two are equally near); false when no lane is within `laneReach`.
  bool LanePlace(engine::Vec3 position, engine::Vec3 forward, SafePlace& place) const;
  void Begin(engine::GameObject& object);
  void MoveToSafety();
  void SetFade(float alpha);
  bool RunIsOver() const;

  std::vector<Watched> watched_;
  Phase phase_ = Phase::Idle;
  float phaseTime_ = 0.0f;
  engine::Ref<engine::GameObject> moving_;
  SafePlace start_;
};

}  // namespace game
