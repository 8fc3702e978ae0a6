// The ad networks' settings file: the shipped one, and a bad one that keeps the defaults it
// could not read and says which key was wrong.
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "platform/core/Log.h"
#include "platform/packages/adscreen/AdSettings.h"

namespace {

TEST(AdSettingsTest, TheShippedFileFillsEverythingAfterHalfASecond) {
  const adscreen::AdSettings s = adscreen::LoadAdSettings(adscreen::AdSettingsFile(COACHLINE_ASSETS_DIR));
  EXPECT_DOUBLE_EQ(s.loadDelaySeconds, 0.5);
  for (const auto& [kind, fills] : s.mobileFill) EXPECT_TRUE(fills) << kind;
  EXPECT_EQ(s.placements, (std::map<std::string, bool>{{"rewardedVideo", true}, {"video", true}}));
  EXPECT_FLOAT_EQ(s.skipAfterSeconds, 5.0f);
}

TEST(AdSettingsTest, ABadValueIsNamedAndItsDefaultStays) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "ads.json";
  std::ofstream(file) << R"({"loadDelaySeconds": -1, "mobileads": {"fill": {"banner": false, "popup": true},
                             "rewardedSeconds": "long"}, "videoads": {"placements": {"video": 0}}})";
  engine::Log::Drain();
  const adscreen::AdSettings s = adscreen::LoadAdSettings(file);
  EXPECT_DOUBLE_EQ(s.loadDelaySeconds, 0.5);
  EXPECT_FALSE(s.mobileFill.at("banner"));  // the good value is taken
  EXPECT_EQ(s.mobileFill.count("popup"), 0u);
  EXPECT_FLOAT_EQ(s.rewardedSeconds, 15.0f);
  EXPECT_TRUE(s.placements.at("video"));
  std::vector<std::string> errors;
  for (const auto& line : engine::Log::Drain()) errors.push_back(line.text);
  ASSERT_EQ(errors.size(), 4u);
  for (const char* key : {"loadDelaySeconds", "fill.popup", "rewardedSeconds", "placements.video"}) {
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
      return e.find(file.string() + ": " + key + ":") != std::string::npos;
    })) << key;
  }
  // Not a JSON file at all: the defaults, one error.
  std::ofstream(file) << "{ not json";
  EXPECT_DOUBLE_EQ(adscreen::LoadAdSettings(file).loadDelaySeconds, 0.5);
  EXPECT_EQ(engine::Log::Drain().size(), 1u);
}

// Every number of the file has a range: a time beyond a day (1e30 seconds would count down
// through the int range and never end), a negative one, or a reward past a million is refused
// by name, and that value keeps its default.
TEST(AdSettingsTest, NumbersOutOfTheirRangeAreRefusedByName) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "ads.json";
  struct Case {
    const char* json;
    const char* key;
  };
  const Case cases[] = {
      {R"({"loadDelaySeconds": 1e30})", "loadDelaySeconds"},
      {R"({"mobileads": {"interstitialSeconds": 1e30}})", "interstitialSeconds"},
      {R"({"mobileads": {"interstitialCloseAfterSeconds": -3}})", "interstitialCloseAfterSeconds"},
      {R"({"mobileads": {"interstitialMinIntervalSeconds": 90000}})", "interstitialMinIntervalSeconds"},
      {R"({"mobileads": {"interstitialLevelStartSeconds": 1e300}})", "interstitialLevelStartSeconds"},
      {R"({"mobileads": {"rewardedSeconds": 1e30}})", "rewardedSeconds"},
      {R"({"mobileads": {"rewardedCloseAfterSeconds": 1e10}})", "rewardedCloseAfterSeconds"},
      {R"({"mobileads": {"rewardAmount": 1e30}})", "rewardAmount"},
      {R"({"videoads": {"initSeconds": 1e30}})", "initSeconds"},
      {R"({"videoads": {"videoSeconds": 1e30}})", "videoSeconds"},
      {R"({"videoads": {"skipAfterSeconds": 1e30}})", "skipAfterSeconds"},
  };
  const adscreen::AdSettings defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::ofstream(file) << c.json;
    engine::Log::Drain();
    const adscreen::AdSettings s = adscreen::LoadAdSettings(file);
    const auto lines = engine::Log::Drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find(file.string() + ": " + c.key + ": expected a number from"), std::string::npos)
        << lines[0].text;
    EXPECT_EQ(s.loadDelaySeconds, defaults.loadDelaySeconds);
    EXPECT_EQ(s.interstitialSeconds, defaults.interstitialSeconds);
    EXPECT_EQ(s.interstitialCloseAfterSeconds, defaults.interstitialCloseAfterSeconds);
    EXPECT_EQ(s.interstitialMinIntervalSeconds, defaults.interstitialMinIntervalSeconds);
    EXPECT_EQ(s.interstitialLevelStartSeconds, defaults.interstitialLevelStartSeconds);
    EXPECT_EQ(s.rewardedSeconds, defaults.rewardedSeconds);
    EXPECT_EQ(s.rewardedCloseAfterSeconds, defaults.rewardedCloseAfterSeconds);
    EXPECT_EQ(s.rewardAmount, defaults.rewardAmount);
    EXPECT_EQ(s.videoInitSeconds, defaults.videoInitSeconds);
    EXPECT_EQ(s.videoSeconds, defaults.videoSeconds);
    EXPECT_EQ(s.skipAfterSeconds, defaults.skipAfterSeconds);
  }
  // The ends of a range are in it.
  std::ofstream(file) << R"({"loadDelaySeconds": 0, "mobileads": {"rewardedSeconds": 86400}})";
  const adscreen::AdSettings edges = adscreen::LoadAdSettings(file);
  EXPECT_EQ(edges.loadDelaySeconds, 0.0);
  EXPECT_EQ(edges.rewardedSeconds, 86400.0f);
}

}  // namespace
