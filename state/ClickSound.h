#pragma once

namespace game {

/// Plays the click sound: the audio source of the scene object "buttonclick", from its start.
/// Does nothing when the scene has no such active object.
void PlayClickSound();

}  // namespace game
