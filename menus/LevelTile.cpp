/*
 * Fills a tile's star colours and best-time label from LevelRecord; Start, OnEnable and outside
 * callers all go through Refresh, which keeps no copy of the progress.
 */
#include "menus/LevelTile.h"

#include <algorithm>
#include <cmath>

#include "state/LevelRecord.h"

using namespace engine;

namespace game {

void LevelTile::OnEnable() {
  Refresh();
}

void LevelTile::Start() {
  Refresh();
}

void LevelTile::Refresh() {
  const int earned = LevelRecord::BestStars(level);
  for (size_t i = 0; i < stars.size(); ++i) {
    // With 2 stars earned, indices 0 and 1 get earnedColor and index 2 gets emptyColor; null
    // entries are skipped.
    if (stars[i] != nullptr) stars[i]->color = static_cast<int>(i) < earned ? earnedColor : emptyColor;
  }
  if (bestTime != nullptr) {
    const std::optional<float> best = LevelRecord::BestTime(level);
    bestTime->text = best ? BestTimeText(*best) : "";
  }
}

std::string LevelTile::BestTimeText(float seconds) {
  // The clamp comes before the conversion, so the value fits a long. 64.2 rounds up to 65, which
  // gives 1 minute and 5 seconds: "BEST 1:05".
  const long whole = std::lround(std::ceil(std::max(0.0f, std::min(seconds, 359999.0f))));
  const long minutes = whole / 60;
  const long rest = whole % 60;
  return "BEST " + std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void LevelTile::Reflect(ClassBuilder<LevelTile>& c) {
  c.COACHLINE_FIELD(LevelTile, level)
      .Within(1.0, 10000.0)
      .COACHLINE_FIELD(LevelTile, stars)
      .COACHLINE_FIELD(LevelTile, bestTime)
      .COACHLINE_FIELD(LevelTile, earnedColor)
      .COACHLINE_FIELD(LevelTile, emptyColor)
      .COACHLINE_OP(LevelTile, Refresh);
}

COACHLINE_COMPONENT(LevelTile);

}  // namespace game
