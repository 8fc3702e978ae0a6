#pragma once

#include "state/Game.h"

namespace game {

/// The developer's tools on the "Testing" scene: a wipe of the saved progress, which asks for
/// a second tap within `kConfirmSeconds` so that one stray tap loses nothing.
class DeveloperPanel : public engine::Component {
 public:
  /// Unscaled seconds the wipe stays armed after the first tap.
  static constexpr float kConfirmSeconds = 3.0f;

  /// The caption of the wipe button (shows whether a second tap wipes); may be null.
  engine::Ref<engine::Text> wipeLabel;

  void Update() override;

  /// First tap arms the wipe; a second one within the time deletes every saved value, writes
  /// the emptied file at once and logs "Preferences wiped".
  void WipePreferences();
  bool IsArmed() const { return armedFor_ > 0.0f; }

  static void Reflect(engine::ClassBuilder<DeveloperPanel>& c);

 private:
  void ShowLabel();

  float armedFor_ = 0.0f;  // unscaled seconds left for the confirming tap
};

}  // namespace game
