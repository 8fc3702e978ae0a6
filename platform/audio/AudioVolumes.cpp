#include "platform/audio/AudioVolumes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace engine {
namespace {

struct Volumes {
  float music = 1.0f;
  float effects = 1.0f;
};

class VolumeState : public EngineService {
 public:
  explicit VolumeState(Engine&) {}
  Volumes volumes;
};
COACHLINE_ENGINE_SERVICE(VolumeState);

Volumes& Current() {
  if (auto* state = Engine::TryService<VolumeState>()) return state->volumes;
  static Volumes detached;  // tests of this room without an engine
  return detached;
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
