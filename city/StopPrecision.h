#pragma once

#include <deque>

#include "state/Game.h"

namespace game {

/// How well a bus was brought into its bay, each part 0 (poor) to 1 (perfect).
struct StopScore {
  /// How near the bus's middle stands to the bay's, against the room the bay leaves.
  float centred = 0.0f;
  /// How nearly the bus faces along the bay.
  float straight = 0.0f;
  /// How softly it was braked to a stand in the last seconds before the stop began.
  float gentle = 0.0f;
  /// The three parts' mean.
  float Overall() const { return (centred + straight + gentle) / 3.0f; }
};

/// A bus stop's precision figure: measured as the stop begins (before the bus is locked into the
/// bay), shown briefly on the screen and added to the run, whose stars it counts towards. Sits
/// on the bay object with the stop; the stop calls Measure.
class StopPrecision : public engine::Component {
 public:
  /// What shows the figure: hidden until a stop begins, shown for `showSeconds`. May be null.
  engine::Ref<engine::GameObject> panel;
  /// The text of the figure, inside `panel`. May be null.
  engine::Ref<engine::Text> figure;
  /// Seconds (game time) the figure stays on screen.
  float showSeconds = 3.0f;
  /// A bus turned this many degrees off the bay's direction scores 0 for straightness.
  float crookedAngle = 6.0f;
  /// Braking at or below this, m/s², is gentle; the score falls to 0 at `hardBraking`.
  float softBraking = 1.5f;
  float hardBraking = 4.5f;
  /// Seconds of speed history before the stop in which the braking counts.
  float brakingWindow = 3.0f;

  /// The last measured figure, 0 to 1 each (for testers and the HUD).
  float centred = 0.0f;
  float straight = 0.0f;
  float gentle = 0.0f;
  float precision = 0.0f;
  /// The stop was measured.
  bool measured = false;

  void Start() override;
  void Update() override;

  /// Measures the bus in play against this bay, shows the figure and adds it to the run. Once
  /// per stop; later calls return the first measure.
  StopScore Measure();
  /// Hides the figure (called by name after `showSeconds`).
  void HideFigure();

  /// The score of a bus whose middle stands at `offset` (metres, in the bay's own axes: x across,
  /// z along) turned `yawDegrees` off the bay's direction, in a bay leaving `room` metres of
  /// play across (x) and along (z), after braking at most `peakBraking` m/s².
  StopScore Score(engine::Vec2 offset, float yawDegrees, engine::Vec2 room, float peakBraking) const;

  static void Reflect(engine::ClassBuilder<StopPrecision>& c);

 private:
  struct Sample {
    float time;
    float speed;
  };
  /// The hardest braking, m/s², over the kept history (averaged over short spans).
  float PeakBraking() const;

  std::deque<Sample> history_;
};

}  // namespace game
