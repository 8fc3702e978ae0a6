#pragma once

#include <functional>
#include <map>
#include <string>

/// A simulated second ad network that serves full-screen videos through named placements, as
/// its phone SDK does, without any network traffic. Initialisation and each placement's video
/// load after the settings' delays (real time); a shown video covers the game with a skip
/// button after a few seconds, and its result comes once the player closes it. Everything,
/// the result callback included, runs on the main thread.
namespace videoads {

/// How a shown video ended (the numbering is the SDK's).
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
  /// Called once, on the main thread, after the video has closed (or at the next frame when
  /// it could not be shown: Failed).
  std::function<void(ShowResult)> resultCallback;
};

/// The SDK's calls. The state belongs to the live Engine; without one, nothing is initialised
/// or ready and nothing shows.
class VideoAds {
 public:
  /// True once initialisation has completed.
  static bool IsInitialized();
  /// Starts initialisation in the background and returns at once; a second call, or one with
  /// an empty game identifier (logged as an error), does nothing.
  static void Initialize(const std::string& gameId, bool testMode);
  /// True when a video for `placementId` can be shown now.
  static bool IsReady(const std::string& placementId);
  /// Shows the placement's video; no result is reported.
  static void Show(const std::string& placementId);
  /// Shows the placement's video and reports how it ended through the options' callback.
  static void Show(const std::string& placementId, ShowOptions options);

  // ---- Test tools ----
  /// Whether the placement fills: false makes it not ready now and not load again; true makes
  /// it load again (ready after the load delay). False for an unknown placement.
  static bool SetPlacementFill(const std::string& placementId, bool fills);
  /// Load time of every later load, seconds.
  static void SetLoadDelay(double seconds);
  /// Every placement and whether it is ready now.
  static std::map<std::string, bool> GetReadiness();
};

}  // namespace videoads
