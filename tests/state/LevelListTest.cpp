// The game's level count comes from the levels manifest: a good manifest gives its last level, a
// missing or damaged one is logged by file and fault and the game keeps the levels it ships with.
#include <fstream>

#include "TestSupport.h"
#include "platform/core/Log.h"
#include "state/LevelList.h"

namespace game {
namespace {

TEST(LevelListTest, ReadsTheLastLevelOrLogsTheFaultAndFallsBack) {
  struct Case {
    const char* manifest;  // nullptr: no file
    int lastLevel;
    const char* logged;  // "" when the manifest is good
  };
  const Case cases[] = {
      {R"({"levels": [{"level": 1}, {"level": 2}, {"level": 0}, {"level": 3}]})", 3, ""},
      {R"({"levels": [{"level": 2}, {"level": 1}]})", 2, ""},
      {nullptr, LevelList::kFallbackLastLevel, "cannot be opened"},
      {"not json", LevelList::kFallbackLastLevel, "parse error"},
      {R"([{"level": 1}])", LevelList::kFallbackLastLevel, "no \"levels\" array"},
      {R"({"levels": [{"level": 1}, {"level": 3}]})", LevelList::kFallbackLastLevel, "without a gap"},
      {R"({"levels": [{"level": 1}, {"level": 1}]})", LevelList::kFallbackLastLevel, "listed twice"},
      {R"({"levels": [{"level": "2"}]})", LevelList::kFallbackLastLevel, "without a whole \"level\""},
      {R"({"levels": [{"level": -1}]})", LevelList::kFallbackLastLevel, "negative"},
      {R"({"levels": [{"level": 0}]})", LevelList::kFallbackLastLevel, "no level listed"},
  };
  testing_support::TempDir dir;
  const std::filesystem::path file = dir.Path() / "levels.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manifest != nullptr ? c.manifest : "no file");
    std::filesystem::remove(file);
    if (c.manifest != nullptr) std::ofstream(file) << c.manifest;
    engine::Log::Drain();
    EXPECT_EQ(LevelList::Read(file).lastLevel, c.lastLevel);
    const std::vector<engine::LogLine> lines = engine::Log::Drain();
    if (*c.logged == '\0') {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
      EXPECT_NE(lines[0].text.find(c.logged), std::string::npos) << lines[0].text;
    }
  }
}

}  // namespace
}  // namespace game
