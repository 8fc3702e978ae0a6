#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace adscreen {

/// How the simulated ad networks behave: how long a request takes, whether it fills, and how
/// long their full-screen ads run. Read from `assets/data/ads.json`; the automation `ads`
/// commands change the live copy of each network.
struct AdSettings {
  /// The largest number of seconds any of the times below may be (a file asking for more is
  /// refused for that value): a day, far beyond any real ad, and well inside an int.
  static constexpr double kMaxSeconds = 86400.0;
  /// The largest reward a rewarded video may report.
  static constexpr double kMaxRewardAmount = 1000000.0;

  /// Seconds (real time) from a request, or a placement starting to load, to its outcome.
  double loadDelaySeconds = 0.5;
  /// Whether the next request of a mobile-ads kind ("banner", "interstitial", "rewarded") fills.
  std::map<std::string, bool> mobileFill{{"banner", true}, {"interstitial", true}, {"rewarded", true}};
  /// Countdown of an interstitial, and when its close button shows, seconds.
  float interstitialSeconds = 5.0f;
  float interstitialCloseAfterSeconds = 3.0f;
  /// Frequency cap: least real time from one interstitial shown to the next, seconds; a show
  /// asked for sooner shows nothing (the ad stays loaded).
  double interstitialMinIntervalSeconds = 60.0;
  /// No interstitial within this many seconds (real time) of a level's start: the game holds
  /// back its own requests by it.
  double interstitialLevelStartSeconds = 30.0;
  /// Length of the rewarded video, seconds; the reward event comes when it ends, and only then.
  float rewardedSeconds = 15.0f;
  /// When the rewarded video's close button shows, seconds; closed before its end, it pays
  /// nothing.
  float rewardedCloseAfterSeconds = 5.0f;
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
