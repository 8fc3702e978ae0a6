#pragma once

#include <functional>

namespace game {

/// What became of a rewarded video that a screen offered (the garage's FREE COINS): the ad
/// networks' code says it, the screen that offers the video listens. So the ad code pays
/// without knowing the screens above it. Main thread only.
class AdReward {
 public:
  enum class Outcome {
    Earned,    ///< the video played to its end: pay the reward
    NotShown,  ///< no video could be shown (none loaded, the network not ready)
  };
  using Listener = std::function<void(Outcome)>;

  /// Makes `listener` the one told from now on, in place of any other; `owner` names it for
  /// `Unsubscribe`.
  static void Subscribe(const void* owner, Listener listener);
  /// Stops telling `owner`; nothing happens when another listener has taken its place.
  static void Unsubscribe(const void* owner);
  /// Tells the listener, if there is one; a video's outcome with nobody listening is dropped.
  static void Report(Outcome outcome);
};

}  // namespace game
