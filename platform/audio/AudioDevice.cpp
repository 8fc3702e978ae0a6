// Sound output through SDL audio: the mixer's frames are queued on the device every frame.
#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

constexpr int kSampleRate = 44100;
// Sound kept queued ahead of the device: long enough to ride over a slow frame, short enough
// that a click follows the tap at once.
constexpr double kQueueSeconds = 0.07;

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("no sound device (") + SDL_GetError() + "); the game plays silent");
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = nullptr;  // queued from the main thread
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    Log::Info(std::string("no sound device (") + SDL_GetError() + "); the game plays silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(id, 0);
  return std::unique_ptr<AudioDevice>(new AudioDevice(id, have.freq));
}

AudioDevice::AudioDevice(unsigned deviceId, int sampleRate) : deviceId_(deviceId), mixer_(sampleRate) {}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(deviceId_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Update(Engine& engine, double realSeconds) {
  mixer_.Sync(engine, realSeconds);
  const size_t frameBytes = 2 * sizeof(float);
  const size_t queued = SDL_GetQueuedAudioSize(deviceId_) / frameBytes;
  const auto target = static_cast<size_t>(kQueueSeconds * mixer_.GetSampleRate());
  if (queued >= target) return;
  const size_t frames = target - queued;
  buffer_.resize(frames * 2);
  mixer_.Render(buffer_.data(), frames);
  SDL_QueueAudio(deviceId_, buffer_.data(), static_cast<Uint32>(frames * frameBytes));
}

}  // namespace engine
