/*
 * Holds the music and effects volumes per engine; the setters check a value before storing it, so
 * the getters return 0 to 1.
 */
#include "platform/audio/AudioVolumes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/PerEngineValue.h"

namespace engine {
namespace {

struct Volumes {
  float music = 1.0f;
  float effects = 1.0f;
};

using VolumeState = PerEngineValue<Volumes>;
COACHLINE_ENGINE_SERVICE(VolumeState);

Volumes& Current() {
  return VolumeState::Current();
}

float Checked(float volume) {
  return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

float AudioVolumes::GetMusic() {
  return Current().music;
}
float AudioVolumes::GetEffects() {
  return Current().effects;
}
void AudioVolumes::SetMusic(float volume) {
  Current().music = Checked(volume);
}
void AudioVolumes::SetEffects(float volume) {
  Current().effects = Checked(volume);
}

}  // namespace engine
