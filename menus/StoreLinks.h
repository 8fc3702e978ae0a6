#pragma once

#include <filesystem>
#include <string>

namespace game {

/// The store pages the main menu links to, built from the settings in data/store_links.json
/// under the assets folder: {"host": "https://...", "featuredApp": id, "inhouseApp": id,
/// "developer": name}. A link is empty when its setting is missing.
struct StoreLinks {
  /// The store details page of the featured game (rating, new game).
  std::string featured;
  /// The store details page of the in-house advertisement, in English.
  std::string inhouse;
  /// The maker's developer page.
  std::string developer;

  /// Reads the settings file; a missing or bad file gives empty links and logs an error.
  static StoreLinks Read(const std::filesystem::path& file);
  /// The settings file of the running game.
  static std::filesystem::path DefaultFile();

  /// Opens `url` in the platform's browser when it is an https link; anything else is
  /// refused with an error in the log. Returns true when the link was handed on.
  static bool Open(const std::string& url);
};

}  // namespace game
