#pragma once

#include "state/Game.h"

namespace game {

/// The loading panel every menu screen carries: a bar that fills and a percentage that counts
/// up while the screen waits to hand over to the next one. The screen components derive from
/// it, so the panel's fields sit on each screen's own component in the scene.
///
/// The bar is cosmetic: the screen's own delay decides when the next scene loads.
class LoadingOverlay : public engine::Component {
 public:
  /// The panel shown while the next screen is on its way.
  engine::Ref<engine::GameObject> Loading;
  /// Filled image; its fill amount shows the progress.
  engine::Ref<engine::Image> LoadingBar;
  /// Shows the progress as a whole percentage ("42%").
  engine::Ref<engine::Text> TextIndicator;
  /// The caption ("Loading..."), hidden once the count reaches 100.
  engine::Ref<engine::Text> TextLoading;
  /// Progress in percent; the scene gives the start value.
  float currentAmount = 0.0f;
  /// Percent per second of scaled time.
  float speed = 0.0f;
  /// Set once the screen is leaving; the panel then advances every frame.
  bool check = false;

  /// Activates the panel and starts the count.
  void ShowLoading();
  /// One frame of the panel: counts up by the frame time while `check` is set.
  void AdvanceLoading();

  void Update() override { AdvanceLoading(); }

  static void Reflect(engine::ClassBuilder<LoadingOverlay>& c);
};

}  // namespace game
