#pragma once

namespace engine {

/// The player's graphics quality, read by the renderer every frame: the sun's shadows on or
/// off, the draw distance as a share of each camera's far clip, and the render scale. Kept per engine; full
/// quality at start.
class GraphicsQuality {
 public:
  /// The shortest draw distance, as a share of a camera's far clip.
  static constexpr float kMinDrawDistance = 0.3f;

  static bool GetShadows();
  static void SetShadows(bool on);
  /// kMinDrawDistance..1; values outside are clamped, a value that is not a number counts as 1.
  static float GetDrawDistance();
  static void SetDrawDistance(float share);
  /// The smallest render scale: the share of the screen's pixels the 3D view is drawn at.
  static constexpr float kMinRenderScale = 0.5f;
  /// kMinRenderScale..1, clamped; a value that is not a number counts as 1. The UI stays sharp.
  static float GetRenderScale();
  static void SetRenderScale(float scale);
};

}  // namespace engine
