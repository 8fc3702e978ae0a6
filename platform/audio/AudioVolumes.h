#pragma once

namespace engine {

/// The player's two volumes, 0 (silent) to 1: music, and every other sound (effects). Both
/// multiply the listener volume. Kept per engine; 1 and 1 at start.
class AudioVolumes {
 public:
  static float GetMusic();
  static float GetEffects();
  /// Values outside 0..1 are clamped; a value that is not a number counts as 1.
  static void SetMusic(float volume);
  static void SetEffects(float volume);
};

}  // namespace engine
