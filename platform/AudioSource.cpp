/*
 * Tracks whether a clip plays, how far it has come and how often it was started. The playhead
 * moves when AdvancePlayhead is called with the elapsed time; Stop leaves it where it is, and Play
 * starts again from zero.
 */
#include "platform/AudioSource.h"

namespace engine {

void AudioSource::Play() {
  playing_ = true;
  playhead_ = 0.0;
  ++playCount_;
}

void AudioSource::Stop() { playing_ = false; }

void AudioSource::AdvancePlayhead(double seconds, double clipLength) {
  if (!playing_) return;
  playhead_ += seconds;
  if (playhead_ < clipLength) return;
  // Wrapping a clip of length zero would not end, so such a clip stops even with `loop` set.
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
  c.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Property("playCount", &AudioSource::GetPlayCount, &AudioSource::SetPlayCount)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}

COACHLINE_COMPONENT(AudioSource);

}  // namespace engine
