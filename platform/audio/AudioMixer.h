#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

class AudioSource;
class Engine;

/// Turns the scenes' audio sources into mixed sound: a source that plays gets a voice from the
/// start of its clip, a source that stops, is disabled or goes away loses it. Every voice
/// plays at the source's volume times the listener volume. No device here: the window's
/// sound device pulls the mixed frames.
class AudioMixer {
 public:
  explicit AudioMixer(int sampleRate);

  /// Matches the voices to the sources after a frame and advances the sources' playheads by
  /// `realSeconds` (a clip that is not looping stops its source at its end).
  void Sync(Engine& engine, double realSeconds);
  /// Mixes the next `frames` stereo frames (interleaved L R) into `out`, overwriting it.
  void Render(float* out, size_t frames);

  int GetSampleRate() const { return sampleRate_; }
  size_t GetVoiceCount() const { return voices_.size(); }
  /// The clip for a name, synthesised on first use; an unknown name logs one error.
  std::shared_ptr<const AudioClip> GetClip(const std::string& name);

 private:
  struct Playing {
    int playCount = 0;
    Voice voice;
  };

  int sampleRate_;
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
  std::set<std::string> reportedUnknown_;
  std::map<const AudioSource*, Playing> voices_;
  std::vector<Voice> scratch_;
};

}  // namespace engine
