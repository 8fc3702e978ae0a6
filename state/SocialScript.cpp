/*
 * Answers achievement and leaderboard calls with one log line each. Nothing is kept or queued, so
 * a score or achievement id goes no further than the log, and the void returns give callers no
 * sign of that.
 */
#include "state/SocialScript.h"

#include <string>

using namespace engine;

namespace game {

void SocialScript::ShowAchievements() {
  Log::Info("Social: no social service in this build; achievements not shown");
}

void SocialScript::ShowLeaderboard() {
  Log::Info("Social: no social service in this build; leaderboard not shown");
}

void SocialScript::ReportScore(int score) {
  Log::Info("Social: no social service in this build; score " + std::to_string(score) + " not reported");
}

void SocialScript::UnlockAchievement(int id) {
  Log::Info("Social: no social service in this build; achievement " + std::to_string(id) + " not unlocked");
}

// A method added to the class needs its own entry here to be registered with these.
void SocialScript::Reflect(ClassBuilder<SocialScript>& c) {
  c.COACHLINE_OP(SocialScript, ShowAchievements)
      .COACHLINE_OP(SocialScript, ShowLeaderboard)
      .COACHLINE_OP(SocialScript, ReportScore)
      .COACHLINE_OP(SocialScript, UnlockAchievement);
}

COACHLINE_COMPONENT(SocialScript);

}  // namespace game
