/*
 * Tracks whether a source plays and how far it has got; the mixer reads this state and drives the
 * playhead.
 */
#include "platform/audio/AudioSource.h"

namespace engine {

void AudioSource::Play() {
  playing_ = true;
  playhead_ = 0.0;
  // Grows even when the source is already playing, which is how the mixer notices a replay.
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
}

void AudioSource::AdvancePlayhead(double seconds, double clipLength) {
  if (!playing_) return;
  playhead_ += seconds;
  if (playhead_ < clipLength) return;
  // With `loop` and a 2 s clip, 1.9 + 0.3 wraps to 0.2; an empty clip stops instead, as
  // subtracting 0 would never end.
  if (loop && clipLength > 0.0) {
    while (playhead_ >= clipLength) playhead_ -= clipLength;
  } else {
    playing_ = false;
  }
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Reflect(ClassBuilder<AudioSource>& c) {
  c.COACHLINE_FIELD(AudioSource, clip)
      .COACHLINE_FIELD(AudioSource, volume)
      .COACHLINE_FIELD(AudioSource, pitch)
      .COACHLINE_FIELD(AudioSource, loop)
      .COACHLINE_FIELD(AudioSource, music)
      .COACHLINE_FIELD(AudioSource, playOnAwake)
      .Property("playCount", &AudioSource::GetPlayCount, &AudioSource::SetPlayCount)
      .COACHLINE_OP(AudioSource, Play)
      .COACHLINE_OP(AudioSource, Stop);
}

COACHLINE_COMPONENT(AudioSource);

}  // namespace engine
