/*
 * Keeps one voice for each playing audio source and turns the voices into stereo frames. Sync
 * follows the scenes after a frame, starting, updating and dropping voices; Render then mixes them
 * and moves them on. The two share the voice map, whose source pointers are mere keys once Sync's
 * scan is over.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioVolumes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate) {}

std::shared_ptr<const AudioClip> AudioMixer::GetClip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  auto clip = std::make_shared<const AudioClip>(SynthesiseClip(name, sampleRate_));
  if (!clip->known && reportedUnknown_.insert(name).second) {
    Log::Error("sound clip '" + name + "' is unknown; a quiet blip plays instead");
  }
  clips_.emplace(name, clip);
  return clip;
}

void AudioMixer::Sync(Engine& engine, double realSeconds) {
  const float listener = engine.GetOutputVolume();
  const float music = AudioVolumes::GetMusic();
  const float effects = AudioVolumes::GetEffects();
  std::set<const AudioSource*> seen;
  engine.ForEachScene([&](Scene& scene) {
    for (AudioSource* source : scene.ComponentsOf<AudioSource>()) {
      if (!source->IsPlaying() || !source->IsActiveAndEnabled()) continue;
      std::shared_ptr<const AudioClip> clip = GetClip(source->clip);
      auto it = voices_.find(source);
      // Clips are cached by name, so comparing pointers is enough to notice a changed clip. A play
      // count going from 1 to 3 between two calls restarts the voice once.
      if (it == voices_.end() || it->second.playCount != source->GetPlayCount() || it->second.voice.clip != clip) {
        // Started, or played again from the start.
        Playing playing;
        playing.playCount = source->GetPlayCount();
        playing.voice.clip = clip;
        it = voices_.insert_or_assign(source, playing).first;
      }
      Voice& voice = it->second.voice;
      // Volume 0.5, listener 0.8 and music 0.5 give a gain of 0.2.
      voice.gain = std::clamp(source->volume, 0.0f, 1.0f) * listener * (source->music ? music : effects);
      voice.pitch = std::isfinite(source->pitch) ? std::clamp(source->pitch, 0.05f, 8.0f) : 1.0f;
      voice.loop = source->loop;
      seen.insert(source);
      // A source that ends here is already in `seen`, so its voice lasts until the next Sync.
      source->AdvancePlayhead(realSeconds, clip->GetLength());
    }
  });
  // Sources that stopped, were disabled or destroyed: their voices go (no pointer is followed).
  for (auto it = voices_.begin(); it != voices_.end();) {
    it = seen.count(it->first) ? std::next(it) : voices_.erase(it);
  }
}

void AudioMixer::Render(float* out, size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  scratch_.clear();
  // Finished voices stay in the map, so Sync does not start them again while their source still
  // plays. Both loops must skip the same voices, or results would land on the wrong one.
  for (auto& [source, playing] : voices_) {
    if (!playing.voice.finished) scratch_.push_back(playing.voice);
  }
  MixVoices(scratch_, out, frames);
  size_t i = 0;
  for (auto& [source, playing] : voices_) {
    if (playing.voice.finished) continue;
    playing.voice = scratch_[i++];
  }
}

}  // namespace engine
