#pragma once

#include <memory>

#include "platform/audio/AudioMixer.h"

namespace engine {

class Engine;

/// The sound device of a windowed run (SDL audio). Headless runs never create one.
class AudioDevice {
 public:
  /// Opens the default output; null, with one log line, when the machine has none.
  static std::unique_ptr<AudioDevice> Open();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// After every frame: follows the sources and keeps the device's queue topped up.
  void Update(Engine& engine, double realSeconds);

 private:
  AudioDevice(unsigned deviceId, int sampleRate);

  unsigned deviceId_;
  AudioMixer mixer_;
  std::vector<float> buffer_;
};

}  // namespace engine
