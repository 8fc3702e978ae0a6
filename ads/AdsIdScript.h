#pragma once

#include <string>

#include "state/Game.h"

namespace game {

/// The table of AdMob ad unit identifiers, one per platform and kind, for the whole run. The two
/// set by default are the network's published test units for a banner and an interstitial; the
/// production identifiers are configuration outside these defaults. The AdMob manager requests
/// with the identifiers set on itself, not with these.
class AdsIdScript : public engine::Component {
 public:
  static inline std::string m_androidAdmobBannerId = "ca-app-pub-3940256099942544/6300978111";
  static inline std::string m_androidAdmobInterstitalId = "ca-app-pub-3940256099942544/1033173712";
  static inline std::string m_androidAdmobRewardedAdID;
  static inline std::string m_IOSAdmobBannerId;
  static inline std::string m_IOSAdmobInterstitalId;
  static inline std::string m_IOSAdmobRewardedAdID;

  static void Reflect(engine::ClassBuilder<AdsIdScript>& c);
};

}  // namespace game
