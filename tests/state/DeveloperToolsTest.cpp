// The developer panel of the "Testing" scene: the progress wipe (two taps, written at once)
// and the social calls that only log.
#include <fstream>

#include "TestSupport.h"
#include "platform/save/Preferences.h"

using namespace engine;

namespace {

using testing_support::GameFixture;
using testing_support::TempDir;

// Each test starts in the "Testing" scene with its own preferences file, seeded with the two
// progress values that the wipe has to remove.
class DeveloperToolsTest : public GameFixture {
 protected:
  void SetUp() override {
    StartEngine(dir_.Path() / "preferences.json");
    Ok("pref int UserCash 4200");
    Ok("pref int totalLevels 5");
    Load("Testing");
    Frames(1);
  }
  std::string LabelText() { return Ok("get Canvas/WipePrefsButton/Label")["text"]; }
  // Reads the file itself rather than asking the engine, so it shows what was really written. A
  // file that cannot be opened gives an empty string.
  std::string FileText() {
    std::ifstream in(dir_.Path() / "preferences.json");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  TempDir dir_;
};

TEST_F(DeveloperToolsTest, TheWipeNeedsASecondTapInTimeThenClearsTheProgressOnDisk) {
  Ok("tap op:DeveloperPanel.WipePreferences");
  EXPECT_EQ(LabelText(), "TAP AGAIN TO WIPE");
  // Long enough for the first tap to lapse, which the label shows by going back to its first text.
  Seconds(3.5f);
  EXPECT_EQ(LabelText(), "WIPE PROGRESS") << "the first tap alone wipes nothing";
  EXPECT_EQ(Ok("pref get UserCash")["value"], 4200);

  // The earlier tap has lapsed, so this one counts as a first tap again; the next follows 30
  // frames later, still in time.
  Ok("tap op:DeveloperPanel.WipePreferences");
  Frames(30);
  Ok("tap op:DeveloperPanel.WipePreferences");
  // A null value means the key is gone, not set to 0.
  EXPECT_EQ(Ok("pref get UserCash")["value"], nullptr);
  EXPECT_EQ(Ok("pref get totalLevels")["value"], nullptr);
  EXPECT_EQ(LabelText(), "WIPE PROGRESS");
  // Already on disk, without waiting for the autosave.
  EXPECT_EQ(FileText().find("UserCash"), std::string::npos) << FileText();
  bool logged = false;
  for (const auto& line : engine::Log::Drain()) logged |= line.text == "Preferences wiped";
  EXPECT_TRUE(logged);
  // The ad test panel beside it still works.
  EXPECT_EQ(Ok("tap op:TestAds.Banner")["hit"], "Canvas/BannerButton");
}

TEST_F(DeveloperToolsTest, AchievementsAndLeaderboardOnlyLog) {
  // Drops what startup logged, so the count below covers the two taps alone.
  engine::Log::Drain();
  Ok("tap op:SocialScript.ShowAchievements");
  Ok("tap op:SocialScript.ShowLeaderboard");
  std::vector<std::string> lines;
  for (const auto& line : engine::Log::Drain()) lines.push_back(line.text);
  // Stops the test here on a wrong count, since the checks below index both lines.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("achievements not shown"), std::string::npos);
  EXPECT_NE(lines[1].find("leaderboard not shown"), std::string::npos);
  EXPECT_EQ(Ok("state")["scene"], "Testing");
}

}  // namespace
