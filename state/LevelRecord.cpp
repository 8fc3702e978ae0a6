/*
 * Rates a win and keeps each level's best stars and time in Preferences. SaveWin compares a new
 * win with what BestStars and BestTime make of the stored values, so a negative or NaN stored time
 * gives way to the next valid one.
 */
#include "state/LevelRecord.h"

#include <algorithm>
#include <cmath>

#include "platform/save/Preferences.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace game {

using engine::Preferences;

int LevelRecord::Stars(std::optional<float> timeShareLeft, std::optional<float> precision) {
  const bool quick = !timeShareLeft || *timeShareLeft >= kQuickShare;
  // With a precision given, the clock has no say here: 0.3 left and precision 0.8 earn 3 stars,
  // 0.3 left without stops earns 2.
  const bool second = precision ? *precision >= kPreciseStops : (!timeShareLeft || *timeShareLeft >= kVeryQuickShare);
  return 1 + (quick ? 1 : 0) + (second ? 1 : 0);
}

int LevelRecord::SaveWin(int level, int stars, std::optional<float> seconds) {
  const int best = std::max(BestStars(level), std::clamp(stars, 1, 3));
  // Compared with the raw stored value, so a stored 7 is rewritten as 3 at the next win.
  if (best != Preferences::GetInt(keys::LevelStars(level), 0)) Preferences::SetInt(keys::LevelStars(level), best);
  if (seconds && std::isfinite(*seconds) && *seconds >= 0.0f) {
    const std::optional<float> was = BestTime(level);
    if (!was || *seconds < *was) Preferences::SetFloat(keys::LevelBestTime(level), *seconds);
  }
  return best;
}

int LevelRecord::BestStars(int level) {
  // A hand-edited or damaged value outside 0..3 reads as the nearest sound one.
  return std::clamp(Preferences::GetInt(keys::LevelStars(level), 0), 0, 3);
}

std::optional<float> LevelRecord::BestTime(int level) {
  const float seconds = Preferences::GetFloat(keys::LevelBestTime(level), -1.0f);
  if (!std::isfinite(seconds) || seconds < 0.0f) return std::nullopt;
  return seconds;
}

}  // namespace game
