#pragma once

#include <optional>

namespace game {

/// The player's best at each level, kept in the saved progress under "Level" + N + "Stars" and
/// "Level" + N + "BestTime": the most stars a win earned and the fewest seconds a timed win
/// took. A save from before these keys simply has none: every level reads as not yet rated.
class LevelRecord {
 public:
  /// Share of the clock that must be left for the time star.
  static constexpr float kQuickShare = 0.25f;
  /// A level without stops gives its second star for this share of the clock left.
  static constexpr float kVeryQuickShare = 0.5f;
  /// Mean stop precision for the precision star.
  static constexpr float kPreciseStops = 0.7f;

  /// Stars (1 to 3) of a win: one for winning, one for time left (`timeShareLeft`, 0 to 1 of
  /// the limit; nothing for an untimed level, which earns it), one for the stops' mean
  /// precision (`precision`; a level without stops earns it with a very quick time, or, untimed,
  /// outright).
  static int Stars(std::optional<float> timeShareLeft, std::optional<float> precision);

  /// Keeps a win of `level`: its stars when more than the best so far, its time (seconds, for
  /// timed levels) when less. Returns the best stars now stored.
  static int SaveWin(int level, int stars, std::optional<float> seconds);

  /// The best stars of `level`: 0 when it was never won (or the save is older than stars).
  static int BestStars(int level);
  /// The fewest seconds a win of `level` took; nothing when none was timed.
  static std::optional<float> BestTime(int level);
};

}  // namespace game
