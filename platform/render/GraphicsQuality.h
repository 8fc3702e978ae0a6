#pragma once

namespace engine {

/// The player's graphics quality, read by the renderer every frame: the sun's shadows on or
/// off, and the draw distance as a share of each camera's far clip. Kept per engine; full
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
};

}  // namespace engine
