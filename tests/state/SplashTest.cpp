// The splash screen: the first scene of the build keeps the screen awake and moves on to the
// main menu 3 s after it starts, loaded asynchronously; in the test engine and in the real binary.
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "platform/core/Time.h"

using namespace engine;

namespace game {
namespace {

using engine::Json;
using testing_support::GameFixture;
using testing_support::TempDir;

// The check of the acceptance script: splash, still the splash at 2.9 s, the main menu at 3.1 s.
constexpr const char* kScript[] = {"state", "seconds 2.9", "state", "seconds 0.2", "state"};

void ExpectSplashThenMainMenu(const std::vector<Json>& replies) {
  ASSERT_EQ(replies.size(), 5u);
  for (const Json& reply : replies) EXPECT_EQ(reply["ok"], true) << reply.dump();
  EXPECT_EQ(replies[0]["scene"], "Splash");
  EXPECT_EQ(replies[0]["buildIndex"], 0);
  EXPECT_EQ(replies[2]["scene"], "Splash");
  EXPECT_EQ(replies[2]["screenNeverSleeps"], true);
  EXPECT_EQ(replies[4]["scene"], "MainMenu");
  EXPECT_EQ(replies[4]["screenNeverSleeps"], true);
}

class SplashTest : public GameFixture {};

TEST_F(SplashTest, ShowsTheSplashForThreeSecondsThenTheMainMenu) {
  Load(GetEngine().GetBuildList().front());
  std::vector<Json> replies;
  for (const char* line : kScript) replies.push_back(Run(line));
  ExpectSplashThenMainMenu(replies);
  EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(SplashTest, TheMainMenuArrivesAFrameAfterTheDelayAndTheScreenStaysAwake) {
  Load("Splash");
  Frames(1);
  EXPECT_TRUE(Ok("state")["screenNeverSleeps"]);
  const Json reply = Ok("until-scene MainMenu 5");
  // 3 s of game time, then the asynchronous load takes one more frame.
  EXPECT_NEAR(reply["time"].get<double>(), 3.0 + 1.0 / 60.0, 1.5 / 60.0);
  Seconds(1.0f);
  EXPECT_TRUE(Ok("state")["screenNeverSleeps"]);
  EXPECT_EQ(Ok("state")["scene"], "MainMenu");
}

TEST_F(SplashTest, TheDelayCountsGameTime) {
  Load("Splash");
  Frames(1);
  engine::Time::SetTimeScale(0.0f);  // the splash leaves the time scale alone
  Seconds(4.0f);
  EXPECT_EQ(Ok("state")["scene"], "Splash");
  engine::Time::SetTimeScale(1.0f);
  Ok("until-scene MainMenu 3.1");
}

TEST(SplashBinaryTest, TheGameStartsAtTheSplashAndReachesTheMainMenu) {
  TempDir dir;
  const auto script = dir.Path() / "splash.txt";
  {
    std::ofstream out(script);
    for (const char* line : kScript) out << line << "\n";
  }
  const testing_support::ProcessResult run = testing_support::RunGame(
      "--headless --seed 1 --script " + script.string() + " --prefs " + (dir.Path() / "prefs").string());
  EXPECT_EQ(run.exitCode, 0) << run.out;
  std::vector<Json> replies;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) replies.push_back(Json::parse(line));
  ExpectSplashThenMainMenu(replies);
}

}  // namespace
}  // namespace game
