#pragma once

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Value.h"

namespace game {

/// One stop of a level as the manifest lists it, in driving order.
struct ManifestStop {
  std::string name;  ///< the scene object, "Stop1" onwards
  engine::Vec3 position{0.0f};
  float heading = 0.0f;  ///< degrees about y
  bool final = false;    ///< the level's last stop (the doors open by themselves)
};

/// One level of the build as the generator wrote it to assets/data/levels.json: the tests read
/// its stops and limit from there instead of repeating the level scripts' numbers.
struct ManifestLevel {
  std::string scene;
  int level = 0;     ///< 1 to 45; 0 for the city mode's free city
  std::string kind;  ///< "route", "fine", "hotel", "stunt" or "free"
  bool timed = true;
  float limit = 0.0f;  ///< seconds
  int look = 0;        ///< LevelLighting: 0 day, 1 late afternoon, 2 night
  bool traffic = false;
  bool onFoot = false;
  std::vector<ManifestStop> stops;
};

/// The HUD's countdown text for a whole number of seconds: "2 : 05".
inline std::string ClockText(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%d : %02d", seconds / 60, seconds % 60);
  return text;
}

/// A level prints as its scene name (in test names and failure messages).
inline void PrintTo(const ManifestLevel& level, std::ostream* os) {
  *os << level.scene;
}

/// Every level of the manifest, in build order, the free city last; empty when the file is missing.
inline std::vector<ManifestLevel> ReadLevelManifest() {
  std::vector<ManifestLevel> levels;
  std::ifstream in(std::string(COACHLINE_ASSETS_DIR) + "/data/levels.json");
  if (!in) return levels;
  const engine::Json json = engine::Json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.contains("levels")) return levels;
  for (const engine::Json& entry : json["levels"]) {
    ManifestLevel level;
    level.scene = entry.value("scene", "");
    level.level = entry.value("level", 0);
    level.kind = entry.value("kind", "");
    level.timed = entry.value("timed", true);
    level.limit = entry.value("limit", 0.0f);
    level.look = entry.value("look", 0);
    level.traffic = entry.value("traffic", false);
    level.onFoot = entry.value("onFoot", false);
    for (const engine::Json& s : entry.value("stops", engine::Json::array())) {
      ManifestStop stop;
      stop.name = s.value("name", "");
      const engine::Json& p = s["position"];
      stop.position = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
      stop.heading = s.value("heading", 0.0f);
      stop.final = s.value("final", false);
      level.stops.push_back(stop);
    }
    levels.push_back(level);
  }
  return levels;
}

/// The manifest's entry for a scene; a default entry (no scene) when it lists none.
inline ManifestLevel ManifestFor(const std::string& scene) {
  for (const ManifestLevel& level : ReadLevelManifest()) {
    if (level.scene == scene) return level;
  }
  return {};
}

}  // namespace game
