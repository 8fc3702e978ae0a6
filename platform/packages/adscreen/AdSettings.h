#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace adscreen {

/// How the simulated ad networks behave: how long a request takes, whether it fills, and how
/// long their full-screen ads run. Read from `assets/data/ads.json`; the automation `ads`
/// commands change the live copy of each network.
struct AdSettings {
  /// Seconds (real time) from a request, or a placement starting to load, to its outcome.
  double loadDelaySeconds = 0.5;
  /// Whether the next request of a mobile-ads kind ("banner", "interstitial", "rewarded") fills.
  std::map<std::string, bool> mobileFill{{"banner", true}, {"interstitial", true}, {"rewarded", true}};
  /// Countdown of an interstitial, seconds; its close button is there from the start.
  float interstitialSeconds = 5.0f;
  /// Length of the rewarded video, seconds; the reward event comes when it ends.
  float rewardedSeconds = 15.0f;
  /// What the rewarded video's reward event reports.
  std::string rewardType = "coins";
  double rewardAmount = 500.0;

  /// Seconds the video network takes to initialise.
  double videoInitSeconds = 0.5;
  /// Length of a placement's video and when its skip button shows, seconds.
  float videoSeconds = 15.0f;
  float skipAfterSeconds = 5.0f;
  /// The video network's placements and whether each fills.
  std::map<std::string, bool> placements{{"video", true}, {"rewardedVideo", true}};
};

/// The settings file of the assets folder.
std::filesystem::path AdSettingsFile(const std::filesystem::path& assetsDir);

/// Reads `file`. A missing file gives the defaults; a bad one, or a bad value in it, is logged
/// (naming the file and the key) and the defaults stand for what could not be read.
AdSettings LoadAdSettings(const std::filesystem::path& file);

}  // namespace adscreen
