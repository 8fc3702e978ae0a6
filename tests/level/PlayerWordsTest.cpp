// What the game tells the player in words, on the real scenes: the first level teaches itself
// on the first drive and never again, and the mode selection says what the level list holds.
#include <set>

#include "CityLevel.h"
#include "LevelManifest.h"

namespace game {
namespace {

class PlayerWordsTest : public CityLevel {
 protected:
  /// The hint line on screen now; empty when none is shown.
  std::string HintShown() { return IsActive("Hints/Hint") ? TextOf("Hints/Hint/Label") : std::string(); }
  /// Starts Level1 with bus 1 and confirms its objective.
  void StartLevel1() {
    Ok("pref int SelectedMode 2");
    Ok("pref int CurrentLevel 1");
    Ok("pref int SelectedBus 1");
    StartLevel("Level1");
    ConfirmObjective();
  }
  /// Lets the test driver play Level1 to the won dialog; every hint line shown, in order.
  std::vector<std::string> DriveLevel1() {
    Ok("autopilot on");
    std::vector<std::string> shown;
    for (double t = 0.0; t < 150.0 && !IsActive("HUD/GameCompleteDialog"); t += 0.25) {
      const std::string hint = HintShown();
      if (!hint.empty() && (shown.empty() || shown.back() != hint)) shown.push_back(hint);
      Frames(15);
    }
    EXPECT_TRUE(IsActive("HUD/GameCompleteDialog")) << "Level1 was not won";
    return shown;
  }
};

TEST_F(PlayerWordsTest, Level1TeachesThePedalsTheBayAndTheTurnOnceAndNeverAgain) {
  Ok("pref clear");
  StartLevel1();
  Frames(2);
  const std::string pedals = TextOf("Hints/Hint/Label");
  EXPECT_NE(pedals.find("pedal"), std::string::npos) << pedals;
  const std::vector<std::string> shown = DriveLevel1();
  ASSERT_EQ(shown.size(), 3u) << testing::PrintToString(shown);
  EXPECT_EQ(shown[0], pedals);
  EXPECT_NE(shown[1].find("bay"), std::string::npos) << shown[1];
  EXPECT_NE(shown[2].find("turn right"), std::string::npos) << shown[2];
  EXPECT_EQ(HintShown(), "") << "no hint over the won dialog";
  EXPECT_EQ(Ok("pref get FirstDriveHintsDone")["value"], 1);

  // The second drive: the lesson is done.
  StartLevel1();
  Frames(2);
  EXPECT_EQ(DriveLevel1(), std::vector<std::string>{});
}

TEST_F(PlayerWordsTest, TheModeSelectionSaysWhatTheLevelListHolds) {
  Load("ModeSelection");
  Frames(1);
  const std::string info = TextOf("Canvas/StuntModeButton/Info");
  std::set<std::string> kinds;
  int levels = 0;
  for (const ManifestLevel& level : ReadLevelManifest()) {
    if (level.level == 0) continue;
    ++levels;
    kinds.insert(level.kind);
  }
  EXPECT_EQ(info.rfind(std::to_string(levels) + " levels", 0), 0u) << info;
  // Each kind of level the list holds is named.
  const std::pair<const char*, const char*> names[] = {
      {"route", "routes"}, {"stunt", "stunt"}, {"fine", "fines"}, {"hotel", "valet"}};
  for (const auto& [kind, word] : names) {
    if (kinds.count(kind) != 0) {
      EXPECT_NE(info.find(word), std::string::npos) << kind << " missing from: " << info;
    }
  }
}

}  // namespace
}  // namespace game
