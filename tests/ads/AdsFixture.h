#pragma once

// Helpers for playing the game with the simulated ad networks filling, as a player meets them.
#include <algorithm>
#include <string>
#include <vector>

#include "menus/MenuFixture.h"

namespace ads_test {

class AdsFixture : public menus_test::MenuFixture {
 protected:
  /// Every network fills from now on (the fixture starts with none filling).
  void FillEverything() {
    for (const char* kind :
         {"admob banner", "admob interstitial", "admob rewarded", "vexlo video", "vexlo rewardedVideo"}) {
      Ok(std::string("ads fill ") + kind + " 1");
    }
  }

  /// The main menu with its ad manager, once every requested ad has loaded (0.5 s).
  void OpenMenuWithAds() {
    FillEverything();
    Open("MainMenu");
    Seconds(0.6f);
  }

  /// The garage, after the menu made the ad manager, once the second network is ready too.
  void OpenGarageWithAds() {
    OpenMenuWithAds();
    Open("BusSelection");
    Seconds(1.2f);
  }

  engine::Json AdState() { return Ok("ads state"); }
  engine::Json Covering() { return AdState()["fullscreen"]; }
  double GameTime() { return Ok("state")["time"].get<double>(); }
  double Volume() { return Ok("state")["volume"].get<double>(); }

  /// Texts of the log lines written since the last call.
  std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    for (const auto& line : engine::Log::Drain()) texts.push_back(line.text);
    return texts;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  static int CountOf(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
};

}  // namespace ads_test
