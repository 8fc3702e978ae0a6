#pragma once

#include "state/Game.h"

namespace game {

/// The platform's achievements and leaderboard screens. This build has no social service, so
/// every call only logs what it would have done.
class SocialScript : public engine::Component {
 public:
  void ShowAchievements();
  void ShowLeaderboard();
  /// Would post `score` to the leaderboard.
  void ReportScore(int score);
  /// Would unlock achievement number `id`.
  void UnlockAchievement(int id);

  static void Reflect(engine::ClassBuilder<SocialScript>& c);
};

}  // namespace game
