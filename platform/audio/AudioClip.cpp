// The game's sounds, synthesised when first played: the game ships no sound files.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float NoteHz(int semitonesFromA4) {
  return 440.0f * std::exp2(static_cast<float>(semitonesFromA4) / 12.0f);
}

// A small deterministic noise source.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed | 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0x7fffff) - 1.0f;
  }

 private:
  uint32_t state_;
};

class Writer {
 public:
  Writer(int rate, double seconds, bool wrap)
      : rate_(rate), wrap_(wrap), samples_(static_cast<size_t>(seconds * rate), 0.0f) {}

  int Rate() const { return rate_; }
  size_t Size() const { return samples_.size(); }
  float Seconds() const { return static_cast<float>(samples_.size()) / static_cast<float>(rate_); }

  /// Adds a sample at time `t` seconds; past the end it wraps for seamless clips and is dropped otherwise.
  void Add(size_t index, float value) {
    if (index >= samples_.size()) {
      if (!wrap_) return;
      index %= samples_.size();
    }
    samples_[index] += value;
  }

  /// A tone from `start` lasting `length` seconds with an attack/release envelope; `shape`
  /// maps the phase (0..1) to a wave.
  template <class Shape>
  void Tone(float start, float length, float hz, float gain, Shape shape, float attack = 0.01f, float release = 0.08f,
            float vibrato = 0.0f) {
    const size_t first = static_cast<size_t>(start * static_cast<float>(rate_));
    const size_t count = static_cast<size_t>((length + release) * static_cast<float>(rate_));
    float phase = 0.0f;
    for (size_t i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(rate_);
      float env = std::min(1.0f, t / std::max(attack, 1e-4f));
      if (t > length) env *= std::max(0.0f, 1.0f - (t - length) / std::max(release, 1e-4f));
      const float f = hz * (1.0f + vibrato * std::sin(kTwoPi * 5.5f * t));
      phase += f / static_cast<float>(rate_);
      phase -= std::floor(phase);
      Add(first + i, shape(phase) * env * gain);
    }
  }

  void Normalise(float peak) {
    float max = 0.0f;
    for (float s : samples_) max = std::max(max, std::abs(s));
    if (max <= 0.0f) return;
    for (float& s : samples_) s *= peak / max;
  }

  std::vector<float> Take() {
    if (!wrap_) {
      // One-shots end in silence, not with a cut.
      const size_t fade = std::min(samples_.size(), static_cast<size_t>(rate_ / 50));
      for (size_t i = 0; i < fade; ++i)
        samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return std::move(samples_);
  }
  std::vector<float>& Samples() { return samples_; }

 private:
  int rate_;
  bool wrap_;
  std::vector<float> samples_;
};

float Sine(float phase) {
  return std::sin(kTwoPi * phase);
}
float Triangle(float phase) {
  return 1.0f - 4.0f * std::abs(phase - 0.5f);
}
// A softened square: the first three odd harmonics.
float SoftSquare(float phase) {
  return (std::sin(kTwoPi * phase) + std::sin(3 * kTwoPi * phase) / 3 + std::sin(5 * kTwoPi * phase) / 5) * 0.8f;
}
float Bright(float phase) {
  return Triangle(phase) * 0.7f + std::sin(2 * kTwoPi * phase) * 0.3f;
}

std::vector<float> Click(int rate) {
  Writer w(rate, 0.06, false);
  Noise noise(7);
  for (size_t i = 0; i < w.Size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    w.Add(i, std::sin(kTwoPi * 1900.0f * t) * std::exp(-t / 0.010f) + noise.Next() * 0.35f * std::exp(-t / 0.003f));
  }
  w.Normalise(0.6f);
  return w.Take();
}

std::vector<float> JingleWin(int rate) {
  Writer w(rate, 1.6, false);
  // C5 E5 G5, then a held C6 over a C major chord.
  const int notes[] = {3, 7, 10, 15};
  for (int i = 0; i < 3; ++i)
    w.Tone(0.13f * static_cast<float>(i), 0.11f, NoteHz(notes[i]), 0.5f, Bright, 0.005f, 0.06f);
  w.Tone(0.39f, 0.75f, NoteHz(15), 0.55f, Bright, 0.005f, 0.35f, 0.004f);
  for (int semis : {3, 7, 10}) w.Tone(0.39f, 0.75f, NoteHz(semis), 0.18f, Sine, 0.02f, 0.35f);
  w.Normalise(0.8f);
  return w.Take();
}

std::vector<float> JingleLose(int rate) {
  Writer w(rate, 2.0, false);
  // Four falling notes, the last one long and wobbling.
  const int notes[] = {-2, -3, -4};
  for (int i = 0; i < 3; ++i)
    w.Tone(0.32f * static_cast<float>(i), 0.26f, NoteHz(notes[i]), 0.5f, SoftSquare, 0.02f, 0.05f);
  w.Tone(0.96f, 0.7f, NoteHz(-5), 0.5f, SoftSquare, 0.02f, 0.3f, 0.02f);
  w.Normalise(0.75f);
  return w.Take();
}

// Mixes the clip's last `fade` samples into its start, so that it loops without a click.
void CloseLoop(std::vector<float>& samples, size_t fade) {
  if (samples.size() <= fade * 2) return;
  const size_t body = samples.size() - fade;
  for (size_t i = 0; i < fade; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(fade);
    samples[i] = samples[i] * t + samples[body + i] * (1.0f - t);
  }
  samples.resize(body);
}

std::vector<float> LevelBackground(int rate) {
  // A calm street: a soft low chord breathing slowly over distant traffic rumble.
  const double seconds = 8.0, fade = 0.5;
  Writer w(rate, seconds + fade, true);  // made longer, then closed into a loop below
  Noise noise(11);
  float low = 0.0f, lower = 0.0f;
  const float chord[] = {NoteHz(-24), NoteHz(-17), NoteHz(-12), NoteHz(-8)};
  for (size_t i = 0; i < w.Size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    low += (noise.Next() - low) * 0.02f;
    lower += (low - lower) * 0.05f;
    float pad = 0.0f;
    for (int k = 0; k < 4; ++k) pad += std::sin(kTwoPi * chord[k] * t) / static_cast<float>(k + 2);
    const float breathe = 0.75f + 0.25f * std::sin(kTwoPi * t / 4.0f);
    w.Add(i, pad * 0.35f * breathe + lower * 2.5f);
  }
  std::vector<float>& s = w.Samples();
  CloseLoop(s, static_cast<size_t>(fade * rate));
  w.Normalise(0.35f);
  return w.Take();
}

std::vector<float> Nitro(int rate) {
  Writer w(rate, 1.2, false);
  Noise noise(23);
  // Noise through a resonant band-pass that sweeps up, over a low rumble.
  float bandLow = 0.0f, bandMid = 0.0f;
  for (size_t i = 0; i < w.Size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float hz = 300.0f + 2400.0f * std::min(1.0f, t / 0.8f);
    const float f = 2.0f * std::sin(3.14159f * hz / static_cast<float>(rate));
    const float input = noise.Next();
    bandLow += f * bandMid;
    const float high = input - bandLow - 0.35f * bandMid;
    bandMid += f * high;
    const float env = std::min(1.0f, t / 0.05f) * std::exp(-std::max(0.0f, t - 0.2f) * 2.5f);
    w.Add(i, (bandMid * 0.8f + std::sin(kTwoPi * 55.0f * t) * 0.3f) * env);
  }
  w.Normalise(0.7f);
  return w.Take();
}

std::vector<float> Dance(int rate) {
  // Two bars at 120 beats a minute: kick, snare, hats, a bass line and a bright riff.
  const float beat = 0.5f;
  Writer w(rate, 8 * beat, true);
  Noise noise(31);
  for (int b = 0; b < 8; ++b) {
    const float t0 = static_cast<float>(b) * beat;
    const size_t start = static_cast<size_t>(t0 * static_cast<float>(rate));
    // Kick: a falling sine thump.
    float phase = 0.0f;
    for (size_t i = 0; i < static_cast<size_t>(0.25f * static_cast<float>(rate)); ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(rate);
      phase += (50.0f + 90.0f * std::exp(-t / 0.03f)) / static_cast<float>(rate);
      w.Add(start + i, std::sin(kTwoPi * phase) * std::exp(-t / 0.09f) * 0.9f);
    }
    // Snare on beats 2 and 4.
    if (b % 2 == 1) {
      for (size_t i = 0; i < static_cast<size_t>(0.18f * static_cast<float>(rate)); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        w.Add(start + i, (noise.Next() * 0.5f + std::sin(kTwoPi * 190.0f * t) * 0.3f) * std::exp(-t / 0.05f));
      }
    }
    // Hats on the off-beats.
    const size_t hat = start + static_cast<size_t>(beat * 0.5f * static_cast<float>(rate));
    float previous = 0.0f;
    for (size_t i = 0; i < static_cast<size_t>(0.05f * static_cast<float>(rate)); ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(rate);
      const float n = noise.Next();
      w.Add(hat + i, (n - previous) * 0.25f * std::exp(-t / 0.012f));
      previous = n;
    }
  }
  // Bass: A, A, C, D each half a bar, in eighths.
  const int bass[] = {-24, -24, -21, -19};
  for (int q = 0; q < 16; ++q) {
    w.Tone(static_cast<float>(q) * beat * 0.5f, beat * 0.35f, NoteHz(bass[q / 4]), 0.35f, SoftSquare, 0.005f, 0.04f);
  }
  // Riff: a little arpeggio over the top.
  const int riff[] = {0, 3, 7, 12, 10, 7, 3, 7, 0, 3, 7, 12, 14, 12, 10, 7};
  for (int q = 0; q < 16; ++q) {
    w.Tone(static_cast<float>(q) * beat * 0.5f, beat * 0.2f, NoteHz(riff[q]), 0.16f, Bright, 0.004f, 0.06f);
  }
  w.Normalise(0.7f);
  return w.Take();
}

std::vector<float> EngineHum(int rate) {
  // A diesel idle: a low buzz with a slow beat; 1 s, whole cycles so it loops cleanly.
  Writer w(rate, 1.0, true);
  for (size_t i = 0; i < w.Size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float firing = std::pow(std::max(0.0f, std::sin(kTwoPi * 30.0f * t)), 3.0f);
    w.Add(i, firing * 0.6f + std::sin(kTwoPi * 60.0f * t) * 0.25f * (0.8f + 0.2f * std::sin(kTwoPi * 2.0f * t)));
  }
  w.Normalise(0.45f);
  return w.Take();
}

std::vector<float> Horn(int rate) {
  // Two steady notes, whole cycles in one second, so the horn loops for as long as it is held;
  // its player fades it out when it is let go.
  Writer w(rate, 1.0, true);
  for (size_t i = 0; i < w.Size(); ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(rate);
    const auto phase = [t](double hz) { return static_cast<float>(std::fmod(hz * t, 1.0)); };
    w.Add(i, SoftSquare(phase(349.0)) * 0.5f + SoftSquare(phase(440.0)) * 0.4f);
  }
  w.Normalise(0.7f);
  return w.Take();
}

std::vector<float> Coin(int rate) {
  Writer w(rate, 0.5, false);
  w.Tone(0.0f, 0.07f, NoteHz(14), 0.5f, Triangle, 0.002f, 0.02f);
  w.Tone(0.07f, 0.2f, NoteHz(19), 0.5f, Triangle, 0.002f, 0.2f);
  w.Normalise(0.6f);
  return w.Take();
}

std::vector<float> Crash(int rate) {
  Writer w(rate, 0.8, false);
  Noise noise(41);
  float lp = 0.0f;
  for (size_t i = 0; i < w.Size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    lp += (noise.Next() - lp) * 0.3f;
    w.Add(i, (lp + std::sin(kTwoPi * 70.0f * t) * 0.5f) * std::exp(-t / 0.15f));
  }
  w.Normalise(0.8f);
  return w.Take();
}

// Air let out of a valve: noise brightened by subtracting part of the previous sample, a linear
// attack over `attack` seconds and an exponential tail of time constant `decay`.
std::vector<float> Hiss(int rate, double seconds, uint32_t seed, float brightness, float attack, float decay,
                        float peak) {
  Writer w(rate, seconds, false);
  Noise noise(seed);
  float previous = 0.0f;
  for (size_t i = 0; i < w.Size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float n = noise.Next();
    w.Add(i, (n - previous * brightness) * std::min(1.0f, t / attack) * std::exp(-t / decay));
    previous = n;
  }
  w.Normalise(peak);
  return w.Take();
}

// The doors' pneumatic hiss.
std::vector<float> Door(int rate) {
  return Hiss(rate, 0.6, 43, 0.7f, 0.02f, 0.2f, 0.5f);
}

// The brakes: brighter, a quicker attack and a longer tail.
std::vector<float> BrakeHiss(int rate) {
  return Hiss(rate, 0.9, 97, 0.9f, 0.01f, 0.3f, 0.35f);
}

std::vector<float> Squeal(int rate) {
  // Tyres scrubbing: a wavering high tone over rough noise; loops while the bus slides.
  Writer w(rate, 1.0, true);
  Noise noise(61);
  for (size_t i = 0; i < w.Size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    // Whole cycles per second over the one-second loop keep the seam clean.
    const float tone = std::sin(kTwoPi * 1100.0f * t + 2.0f * std::sin(kTwoPi * 7.0f * t));
    w.Add(i, 0.7f * tone + 0.3f * noise.Next());
  }
  w.Normalise(0.3f);
  return w.Take();
}

std::vector<float> Thump(int rate) {
  // A body hitting something: a low falling thud with a knock of noise on top.
  Writer w(rate, 0.35, false);
  Noise noise(19);
  float phase = 0.0f;
  for (size_t i = 0; i < w.Size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    phase += kTwoPi * (90.0f - 120.0f * t) / static_cast<float>(rate);
    w.Add(i, (std::sin(phase) + 0.4f * noise.Next() * std::exp(-t / 0.02f)) * std::exp(-t / 0.08f));
  }
  w.Normalise(0.8f);
  return w.Take();
}

std::vector<float> Blip(int rate) {
  Writer w(rate, 0.15, false);
  w.Tone(0.0f, 0.08f, 660.0f, 1.0f, Sine, 0.005f, 0.05f);
  w.Normalise(0.15f);
  return w.Take();
}

}  // namespace

const std::vector<std::string_view>& KnownClipNames() {
  static const std::vector<std::string_view> kNames = {"click", "jingle_win", "jingle_lose", "level_bg", "nitro",
                                                       "dance", "engine",     "horn",        "coin",     "crash",
                                                       "door",  "brake_hiss", "squeal",      "thump"};
  return kNames;
}

AudioClip SynthesiseClip(std::string_view name, int sampleRate) {
  AudioClip clip;
  clip.name = std::string(name);
  clip.sampleRate = sampleRate;
  if (name == "click") {
    clip.samples = Click(sampleRate);
  } else if (name == "jingle_win") {
    clip.samples = JingleWin(sampleRate);
  } else if (name == "jingle_lose") {
    clip.samples = JingleLose(sampleRate);
  } else if (name == "level_bg") {
    clip.samples = LevelBackground(sampleRate);
    clip.seamless = true;
  } else if (name == "nitro") {
    clip.samples = Nitro(sampleRate);
  } else if (name == "dance") {
    clip.samples = Dance(sampleRate);
    clip.seamless = true;
  } else if (name == "engine") {
    clip.samples = EngineHum(sampleRate);
    clip.seamless = true;
  } else if (name == "horn") {
    clip.samples = Horn(sampleRate);
    clip.seamless = true;
  } else if (name == "coin") {
    clip.samples = Coin(sampleRate);
  } else if (name == "crash") {
    clip.samples = Crash(sampleRate);
  } else if (name == "door") {
    clip.samples = Door(sampleRate);
  } else if (name == "brake_hiss") {
    clip.samples = BrakeHiss(sampleRate);
  } else if (name == "squeal") {
    clip.samples = Squeal(sampleRate);
    clip.seamless = true;
  } else if (name == "thump") {
    clip.samples = Thump(sampleRate);
  } else {
    clip.samples = Blip(sampleRate);
    clip.known = false;
  }
  return clip;
}

void MixVoices(std::vector<Voice>& voices, float* out, size_t frames) {
  for (Voice& v : voices) {
    if (v.finished || !v.clip || v.clip->samples.empty()) {
      v.finished = true;
      continue;
    }
    const std::vector<float>& s = v.clip->samples;
    const double size = static_cast<double>(s.size());
    const double step = std::clamp(static_cast<double>(v.pitch), 0.05, 8.0);
    for (size_t f = 0; f < frames; ++f) {
      if (v.position >= size) {
        if (!v.loop) {
          v.finished = true;
          break;
        }
        v.position = std::fmod(v.position, size);
      }
      const auto index = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(index));
      // A looping clip reads across its seam into its start; a one-shot fades into silence.
      const float next = index + 1 < s.size() ? s[index + 1] : (v.loop ? s[0] : 0.0f);
      const float sample = (s[index] + (next - s[index]) * frac) * v.gain;
      out[f * 2] += sample;
      out[f * 2 + 1] += sample;
      v.position += step;
    }
    if (!v.loop && v.position >= size) v.finished = true;
  }
  for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
