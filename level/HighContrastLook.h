#pragma once

#include <vector>

#include "platform/core/EngineService.h"
#include "state/Game.h"

namespace game {

/// The "HighContrast" setting in a play scene: the stop bays' paint and beacons, the guide
/// chevrons and the marker over the bus take strong, solid colours that stand out from the
/// city, and the map inset (the small camera view at the top left) gets a thick black and white
/// frame. Switched on and off at once when the setting changes (the in-level settings); the
/// scene's own colours come back when it is off. One per engine.
class HighContrastLook : public engine::EngineService {
 public:
  explicit HighContrastLook(engine::Engine& engine) : engine_(engine) {}

  /// Colours of the look.
  static constexpr engine::Color kMarkerColour{1.0f, 0.92f, 0.0f, 0.75f};
  static constexpr engine::Color kBayPaintColour{1.0f, 0.92f, 0.0f, 1.0f};
  static constexpr engine::Color kGuideColour{0.0f, 1.0f, 1.0f, 1.0f};
  static constexpr engine::Color kBusMarkerColour{1.0f, 0.0f, 1.0f, 1.0f};
  /// Width of the inset's frame, screen pixels at 720 lines.
  static constexpr float kFrameWidth = 6.0f;

  /// True while the look is on in the active scene.
  bool IsApplied() const { return applied_; }

  void BeginFrame() override;
  void AfterSceneUnload() override;

 private:
  struct Recoloured {
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Color own;
    engine::Color contrast;
  };
  void Collect(engine::Scene& scene);
  void Apply(bool on);
  void ShowInsetFrames(bool on);
  static void AddFrameBars(engine::GameObject& frame, engine::Vec4 area);

  engine::Engine& engine_;
  engine::Scene* scene_ = nullptr;
  bool applied_ = false;
  std::vector<Recoloured> parts_;
  std::vector<engine::Ref<engine::Camera>> insets_;
  std::vector<engine::Ref<engine::RectTransform>> maps_;  // the route maps' windows
  std::vector<engine::Ref<engine::GameObject>> frames_;
};

}  // namespace game
