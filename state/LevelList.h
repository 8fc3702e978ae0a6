#pragma once

#include <filesystem>

namespace game {

/// The levels of the build as the levels manifest lists them (data/levels.json under the assets
/// folder, written by the level generator): levels 1 to `lastLevel`, each numbered once. The
/// level list's pages and tiles, the won dialog's Next and the last level follow it, so a level
/// added to the generator's table needs no change to the game.
struct LevelList {
  /// The level count of a build whose manifest is missing or unreadable.
  static constexpr int kFallbackLastLevel = 45;

  /// The highest level; levels 1 to it are playable.
  int lastLevel = kFallbackLastLevel;

  /// Reads a manifest: {"levels": [{"level": N, ...}, ...]}, where the entries numbered 1 and up
  /// run 1, 2, ... without a gap or a repeat (0 is the city mode). A missing or bad file logs
  /// an error naming the file and what is wrong, and gives the fallback count.
  static LevelList Read(const std::filesystem::path& file);
  /// The list of the running game's assets folder, read on first use for that folder.
  static const LevelList& Current();
};

}  // namespace game
