#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace engine {

/// Plays a named sound clip ("click", "jingle_win", ...); the audio device, when there is
/// one, mixes the playing sources at the listener volume.
class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1.0f;
  /// Playback rate, 1 as recorded; the mixer keeps it within 0.05..8.
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  /// Music plays at the music volume, everything else at the effects volume.
  bool music = false;

  /// Plays the clip from its start.
  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  /// How often Play was called; lets tests see a sound was started.
  int GetPlayCount() const { return playCount_; }
  /// Resets the count (tests); negative values count as 0.
  void SetPlayCount(int count) { playCount_ = count < 0 ? 0 : count; }
  /// Seconds since the last Play, in real time; the device advances it.
  double GetPlayhead() const { return playhead_; }
  void AdvancePlayhead(double seconds, double clipLength);

  void Awake() override;
  void OnDisable() override { playing_ = false; }

  static void Reflect(ClassBuilder<AudioSource>& c);

 private:
  bool playing_ = false;
  int playCount_ = 0;
  double playhead_ = 0.0;
};

}  // namespace engine
