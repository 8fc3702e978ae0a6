// Every level of the build, read from the levels manifest the generator writes, played headless
// in real physics: the test driver wins each one within its time limit, serving its stops in
// their order, and Next leads to the following level (after the last, to the main menu); a timed
// level in which nothing is driven is lost when its clock runs out. One CTest case per level, so
// CTest runs them side by side.
#include <cctype>
#include <fstream>
#include <map>
#include <set>

#include "CityLevel.h"
#include "LevelManifest.h"
#include "state/LevelList.h"
#include "state/SceneCatalogue.h"

namespace game {
namespace {

std::string LevelName(const testing::TestParamInfo<ManifestLevel>& info) {
  return info.param.scene.empty() ? "missing" : info.param.scene;
}

std::vector<ManifestLevel> ManifestOrPlaceholder() {
  std::vector<ManifestLevel> levels = ReadLevelManifest();
  // A missing manifest still gives one case, which fails and says so.
  if (levels.empty()) levels.push_back({});
  return levels;
}

class AllLevelsTest : public CityLevel, public testing::WithParamInterface<ManifestLevel> {
 protected:
  /// Opens the level as the level list would: its number chosen and open, the mode set.
  void Begin(const ManifestLevel& level) {
    ASSERT_FALSE(level.scene.empty()) << "no levels manifest at assets/data/levels.json";
    Ok("pref int SelectedMode " + std::string(level.kind == "free" ? "1" : "2"));
    Ok("pref int CurrentLevel " + std::to_string(level.level > 0 ? level.level : 1));
    Ok("pref int totalLevels " + std::to_string(level.level > 0 ? level.level : 1));
    StartLevel(level.scene);
    ASSERT_TRUE(IsActive("HUD/ObjectiveDialog"));
    ASSERT_FALSE(TextOf("HUD/ObjectiveDialog/Panel/Message").empty());
    ConfirmObjective();
  }
  /// The first of the level's stops that is shown, or "".
  std::string ShownStop(const ManifestLevel& level) {
    std::string shown;
    for (const ManifestStop& stop : level.stops) {
      if (GetEngine().GetActiveScene()->FindByName(stop.name, false) == nullptr) continue;
      EXPECT_TRUE(shown.empty()) << shown << " and " << stop.name << " shown at once";
      if (shown.empty()) shown = stop.name;
    }
    return shown;
  }
};

TEST_P(AllLevelsTest, TheTestDriverWinsWithinTheLimitServingTheStopsInOrderAndNextLeadsOn) {
  const ManifestLevel& level = GetParam();
  Begin(level);
  if (HasFatalFailure()) return;
  const float limit = Field("@GameplayScript", "GameplayScript", "LevelTime").get<float>();
  EXPECT_EQ(limit, level.limit) << "the manifest is out of date";
  Ok("autopilot on");

  std::vector<std::string> served;
  bool won = false;
  const double give = level.timed ? limit : 900.0;
  for (double t = 0.0; t < give && !won; t += 0.25) {
    Frames(15);
    const std::string shown = ShownStop(level);
    if (!shown.empty() && (served.empty() || served.back() != shown)) served.push_back(shown);
    ASSERT_FALSE(IsActive("HUD/GameFailDialog")) << "lost at " << t << " s";
    won = IsActive("HUD/GameCompleteDialog");
  }
  ASSERT_TRUE(won) << "not won in " << give << " s; bus at " << Ok("get Cars/Bus01")["position"].dump() << ", driver "
                   << Field("@Autopilot", "Autopilot", "state").dump();
  std::vector<std::string> route;
  for (const ManifestStop& stop : level.stops) route.push_back(stop.name);
  EXPECT_EQ(served, route);
  if (level.timed) {
    EXPECT_GT(Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(), 0.0f);
  }
  EXPECT_EQ(PlayCount("LevelCompleteSound"), 1);
  if (level.kind == "free") return;

  EXPECT_EQ(engine::Preferences::GetInt("totalLevels"), level.level + 1);
  Ok("tap op:GameCompleteScript.NextButtonClicked");
  Frames(1);
  const std::string next =
      level.level < LevelList::Current().lastLevel ? scenes::LevelScene(level.level + 1) : std::string(scenes::kMainMenu);
  EXPECT_EQ(ActiveScene(), next);
  EXPECT_TRUE(DrainErrors().empty());
}

TEST_P(AllLevelsTest, ATimedLevelIsLostWhenNothingIsDriven) {
  const ManifestLevel& level = GetParam();
  if (!level.scene.empty() && !level.timed) GTEST_SKIP() << level.scene << " has no time limit";
  Begin(level);
  if (HasFatalFailure()) return;
  Ok("until HUD/GameFailDialog active " + std::to_string(level.limit + 5.0f));
  EXPECT_FALSE(IsActive("HUD/GameCompleteDialog"));
  EXPECT_LE(Field("@GameplayScript", "GameplayScript", "currentTime").get<float>(), 0.0f);
  EXPECT_EQ(PlayCount("LevelFailsound"), 1);
  EXPECT_EQ(TextOf("HUD/GameFailDialog/Panel/Message"), "Time ran out before you finished.");
}

INSTANTIATE_TEST_SUITE_P(Manifest, AllLevelsTest, testing::ValuesIn(ManifestOrPlaceholder()), LevelName);

class BuildListTest : public CityLevel {};

TEST_F(BuildListTest, HoldsEveryLevelInOrderEachLoadsCleanlyAndSaysWhatItAsks) {
  std::ifstream in(std::string(COACHLINE_ASSETS_DIR) + "/scenes/build.json");
  const engine::Json build = engine::Json::parse(in);
  std::vector<std::string> scenes = build["scenes"].get<std::vector<std::string>>();
  auto first = std::find(scenes.begin(), scenes.end(), "Level1");
  ASSERT_NE(first, scenes.end());
  const std::vector<ManifestLevel> levels = ReadLevelManifest();
  const int last = LevelList::Read(std::string(COACHLINE_ASSETS_DIR) + "/data/levels.json").lastLevel;
  for (int n = 1; n <= last; ++n, ++first) {
    ASSERT_NE(first, scenes.end());
    EXPECT_EQ(*first, scenes::LevelScene(n));
  }
  ASSERT_EQ(levels.size(), static_cast<size_t>(last) + 1);
  std::set<std::string> listed;
  for (const ManifestLevel& level : levels) listed.insert(level.scene);
  EXPECT_TRUE(listed.count(scenes::kCityStuntMode));
  // Every level says what it asks: no two objectives read the same.
  std::map<std::string, std::string> objectives;
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    StartEngine();
    Load(scene);
    Frames(2);
    EXPECT_EQ(DrainErrors(), std::vector<std::string>{});
    const bool level = scene.rfind("Level", 0) == 0 && scene.size() > 5 && std::isdigit(scene[5]) != 0;
    if (!level) continue;
    const std::string objective =
        TextOf("HUD/ObjectiveDialog/Panel/Message") + " " + TextOf("HUD/ObjectiveDialog/Panel/Message2");
    EXPECT_FALSE(objectives.count(objective)) << "the same objective as " << objectives[objective];
    objectives[objective] = scene;
  }
}

}  // namespace
}  // namespace game
