#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A mono sound, samples -1..1.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;
  /// Made to repeat without a seam (background sound, music).
  bool seamless = false;
  /// False for the quiet stand-in played for a clip name the game does not know.
  bool known = true;

  double GetLength() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

/// Synthesises the game's sounds by clip name: "click", "jingle_win", "jingle_lose",
/// "level_bg" (seamless), "nitro", "dance" (seamless), "engine" (seamless), "horn" (seamless), "coin",
/// "crash", "door", "brake_hiss", "squeal" (seamless), "thump". Any other name gives a short quiet blip with `known` false.
AudioClip SynthesiseClip(std::string_view name, int sampleRate);

/// The names SynthesiseClip knows.
const std::vector<std::string_view>& KnownClipNames();

/// One sound being played.
struct Voice {
  std::shared_ptr<const AudioClip> clip;
  double position = 0.0;  // next sample, fractional when the pitch is not 1
  float gain = 1.0f;
  float pitch = 1.0f;  // playback rate: 2 plays an octave up in half the time
  bool loop = false;
  bool finished = false;
};

/// Adds every voice into `out` (`frames` stereo frames, interleaved L R) at its gain and pitch
/// (linear interpolation between samples) and advances it; a voice that is not looping finishes at its clip's end. The sum is limited to -1..1.
void MixVoices(std::vector<Voice>& voices, float* out, size_t frames);

}  // namespace engine
