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

}  // namespace
