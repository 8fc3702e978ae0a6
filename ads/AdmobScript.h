#pragma once

#include "state/Game.h"

namespace game {

/// The AdMob manager as the screens reach it through `instance`. This build has no ad SDK:
/// no banner or interstitial is ever loaded, and no rewarded video is ready. Each operation
/// writes what it was asked for to the debug log and carries on, so the screens work with or
/// without a manager in the scene.
///
/// The first manager created serves for the whole run and survives scene loads; a later
/// one removes its own object.
class AdmobScript : public Component {
 public:
  /// The manager that serves; null until one is created.
  static inline AdmobScript* instance = nullptr;

  /// Banner positions of the ad network.
  enum BannerPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5 };

  ~AdmobScript() override;

  void Awake() override;

  void ShowBanner(int position);
  void HideBannerView();
  void ShowInterstital();
  /// No rewarded video is ever loaded here: the garage shows its failure panel.
  void ShowVideo();

  static void Reflect(ClassBuilder<AdmobScript>& c);
};

}  // namespace game
