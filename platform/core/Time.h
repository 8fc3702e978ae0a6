#pragma once

#include <cstdint>

namespace engine {

/// The engine's clocks, in seconds. Scaled time follows the global time scale.
class Time {
 public:
  /// Scaled time of the current frame; inside FixedUpdate, the fixed step.
  static float DeltaTime();
  /// Real time of the current frame.
  static float UnscaledDeltaTime();
  /// The physics step in scaled seconds (0.02).
  static float FixedDeltaTime();
  /// Scaled seconds since the app started.
  static double GetTime();
  /// Real seconds since the app started.
  static double UnscaledTime();
  static float TimeScale();
  /// Sets the global time scale (0 freezes scaled time and physics); negative values clamp to 0.
  static void SetTimeScale(float scale);
  /// Frames run since the app started.
  static int64_t FrameCount();
};

/// The clock state behind Time; owned by the Engine.
struct Clock {
  static constexpr float kFixedStep = 0.02f;
  // Largest scaled time one frame may feed to physics, so a stalled frame cannot snowball.
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;

  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  float timeScale = 1.0f;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
