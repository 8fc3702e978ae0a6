// A run of the first level is recorded as it is played, kept beside the progress, and played
// again from its file by `--replay` headless to the same result, cash and frame; the ghost of the
// best run drives the recorded path in the next try.
#include <fstream>

#include "CityLevel.h"
#include "level/GhostBus.h"
#include "level/RunRecorder.h"
#include "level/RunRecording.h"
#include "platform/core/Engine.h"

using namespace engine;

namespace game {
namespace {

using testing_support::RunGame;
using testing_support::TempDir;

/// The JSON of the last line a run of the game printed.
Json LastLine(const std::string& out) {
  const size_t end = out.find_last_not_of('\n');
  const size_t start = out.rfind('\n', end);
  return Json::parse(
      out.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1)));
}

class RunReplayTest : public CityLevel {
 protected:
  /// What the player saw at the end of the recorded run.
  struct Played {
    int cash = 0;
    float timeLeft = 0.0f;
    int frames = 0;                     // frames of the scene up to the won dialog, the first included
    std::vector<engine::Vec3> busPath;  // the bus after each frame from the objective's OK on
  };

  void SetUpLevel1() {
    Ok("pref int SelectedMode 2");
    Ok("pref int CurrentLevel 1");
    Ok("pref int totalLevels 1");
    Ok("pref int UserCash 250");
  }

  /// Plays Level1 with the test driver, frame by frame, to the won dialog.
  Played PlayLevel1WithTheTestDriver() {
    Played played;
    Load("Level1");
    Frames(1);
    played.frames = 1;
    ConfirmObjective();
    Ok("autopilot on");
    for (int i = 0; i < 200 * 60 && !IsActive("HUD/GameCompleteDialog"); ++i) {
      Frames(1);
      ++played.frames;
      played.busPath.push_back(BusPosition());
    }
    EXPECT_TRUE(IsActive("HUD/GameCompleteDialog")) << "the test driver did not win Level1";
    played.cash = engine::Preferences::GetInt("UserCash");
    played.timeLeft = Field("@GameplayScript", "GameplayScript", "currentTime").get<float>();
    return played;
  }
};

TEST_F(RunReplayTest, ARecordedRunPlayedBackHeadlessEndsWonWithTheSameCashOnTheSameFrame) {
  TempDir dir;
  StartEngine(dir.Path() / "preferences.json");
  SetUpLevel1();
  const Played played = PlayLevel1WithTheTestDriver();
  ASSERT_GT(played.cash, 250);
  const auto last = RunRecorder::Current()->LastRun();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->result, "won");
  EXPECT_EQ(last->cash, played.cash);
  EXPECT_EQ(last->endFrame, played.frames);
  StartEngine();  // the first engine goes: its saves are finished

  const auto runFile = dir.Path() / "runs" / "last.json";
  ASSERT_TRUE(std::filesystem::exists(runFile));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "runs" / "Level1.best.json"));
  EXPECT_LT(std::filesystem::file_size(runFile), 200u * 1024u) << "a run's file stays small";
  // The progress file is the game's own and holds no run.
  std::ifstream progress(dir.Path() / "preferences.json");
  const Json saved = Json::parse(progress);
  EXPECT_EQ(saved["ints"]["UserCash"], played.cash);
  EXPECT_FALSE(saved.contains("frames"));

  const auto result = RunGame("--headless --assets " COACHLINE_ASSETS_DIR " --replay " + runFile.string());
  ASSERT_EQ(result.exitCode, 0) << result.out;
  const Json report = LastLine(result.out);
  EXPECT_EQ(report["replay"], "Level1");
  EXPECT_EQ(report["result"], "won");
  EXPECT_EQ(report["cash"], played.cash);
  EXPECT_EQ(report["endFrame"], played.frames);
  EXPECT_EQ(report["timeLeft"].get<float>(), played.timeLeft);
  EXPECT_EQ(report["matches"], true);
}

TEST_F(RunReplayTest, AReplayThatDoesNotEndAsRecordedSaysSoAndFails) {
  TempDir dir;
  StartEngine(dir.Path() / "preferences.json");
  SetUpLevel1();
  PlayLevel1WithTheTestDriver();
  RunRecording run = *RunRecorder::Current()->LastRun();
  // The bus let go of the accelerator a second after the start: it cannot be at the last stop in time.
  ASSERT_GT(run.frames.size(), 200u);
  for (size_t i = 120; i < run.frames.size(); ++i) run.frames[i].race = 0.0f;
  const auto file = dir.Path() / "changed.json";
  ASSERT_FALSE(run.Save(file).has_value());

  const auto result = RunGame("--headless --assets " COACHLINE_ASSETS_DIR " --replay " + file.string());
  EXPECT_EQ(result.exitCode, 1) << result.out;
  const Json report = LastLine(result.out);
  EXPECT_EQ(report["matches"], false);
  EXPECT_EQ(report["result"], "unfinished");
  EXPECT_EQ(report["recorded"]["result"], "won");
}

TEST_F(RunReplayTest, FilesThatAreNoRecordedRunAreRefusedWithTheReason) {
  TempDir dir;
  const struct {
    const char* name;
    const char* text;
    const char* reason;
  } kCases[] = {
      {"notjson.json", "{ not json", "not JSON"},
      {"other.json", R"({"format": "something-else"})", "not a recorded run"},
      {"version.json", R"({"format": "coachline-run", "version": 99})", "version 99"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.Path() / c.name) << c.text;
    std::string error;
    EXPECT_FALSE(RunRecording::Load(dir.Path() / c.name, error).has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(c.name), std::string::npos) << "the file is named: " << error;
  }
  const auto missing =
      RunGame("--headless --assets " COACHLINE_ASSETS_DIR " --replay " + (dir.Path() / "missing.json").string());
  EXPECT_EQ(missing.exitCode, 2);
}

TEST_F(RunReplayTest, TheGhostOfTheBestRunDrivesItsPathInTheNextTryOnlyWhenSwitchedOn) {
  SetUpLevel1();
  const Played played = PlayLevel1WithTheTestDriver();
  ASSERT_NE(RunRecorder::Current()->BestRun("Level1"), nullptr);

  // Off by default: no ghost.
  Load("Level1");
  Frames(1);
  EXPECT_EQ(GetEngine().GetActiveScene()->FindRoot("GhostBus"), nullptr);

  Ok("pref int Ghost 1");
  Load("Level1");
  Frames(1);
  engine::GameObject* ghost = GetEngine().GetActiveScene()->FindRoot("GhostBus");
  ASSERT_NE(ghost, nullptr);
  ASSERT_GT(ghost->GetChildCount(), 10) << "the ghost has the look of the bus";
  auto* part = ghost->GetChild(0)->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(part, nullptr);
  EXPECT_LT(part->material.mainColor.w, 0.5f) << "see-through";
  EXPECT_FALSE(part->castShadows);
  EXPECT_EQ(ghost->GetComponentInChildren<engine::Rigidbody>(true), nullptr) << "it touches nothing";

  Frames(30);  // the player takes a while to read the objective
  ConfirmObjective();
  float worst = 0.0f;
  size_t worstFrame = 0;
  for (size_t i = 0; i < played.busPath.size(); ++i) {
    Frames(1);
    const float off = glm::length(ghost->GetTransform().GetPosition() - played.busPath[i]);
    if (off > worst) worst = off, worstFrame = i;
  }
  EXPECT_LT(worst, 0.10f) << "the ghost is " << worst << " m off the recorded path at frame " << worstFrame;
  // It drove the run: it is far from where the player's idle bus stands.
  EXPECT_GT(glm::length(ghost->GetTransform().GetPosition() - BusPosition()), 20.0f);
}

}  // namespace
}  // namespace game
