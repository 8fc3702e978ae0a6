/*
 * Builds the ad settings by laying a JSON file over a struct that already holds its defaults. Each
 * Reader call touches one field, and writes it only when the key is present and its value passes
 * the check, so a failure costs that value alone. Failures of the whole file return early with the
 * defaults intact.
 */
#include "platform/packages/adscreen/AdSettings.h"

#include <cstdio>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Value.h"

namespace adscreen {
namespace {

using engine::Json;

class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  /// A number from `min` to `max`; anything else keeps the default.
  template <class T>
  void Number(const Json& parent, const char* key, T& out, double min, double max) {
    // An absent key is not an error: the field keeps its default and nothing is logged.
    if (!parent.contains(key)) return;
    const Json& v = parent[key];
    // Written as a negated in-range test so that a NaN would be refused too. Both ends are
    // allowed: 86400 seconds passes, 90000 is logged and the default stays.
    if (!v.is_number() || !(v.get<double>() >= min && v.get<double>() <= max)) {
      char range[64];
      std::snprintf(range, sizeof range, "%g to %g", min, max);
      Bad(key, std::string("expected a number from ") + range);
      return;
    }
    out = static_cast<T>(v.get<double>());
  }
  template <class T>
  void Seconds(const Json& parent, const char* key, T& out) {
    Number(parent, key, out, 0.0, AdSettings::kMaxSeconds);
  }

  // Merges entry by entry, so names the file leaves out keep their flags and one bad entry does
  // not stop the rest. With `knownOnly`, {"banner": false, "other": true} turns banner off and
  // logs "other" without adding it.
  void Flags(const Json& parent, const char* key, std::map<std::string, bool>& out, bool knownOnly) {
    if (!parent.contains(key)) return;
    const Json& v = parent[key];
    if (!v.is_object()) {
      Bad(key, "expected an object of true/false values");
      return;
    }
    for (const auto& [name, flag] : v.items()) {
      if (!flag.is_boolean()) {
        Bad(std::string(key) + "." + name, "expected true or false");
      } else if (knownOnly && !out.count(name)) {
        Bad(std::string(key) + "." + name, "unknown kind");
      } else {
        out[name] = flag.get<bool>();
      }
    }
  }

  void Text(const Json& parent, const char* key, std::string& out) {
    if (!parent.contains(key)) return;
    if (!parent[key].is_string()) {
      Bad(key, "expected a string");
      return;
    }
    out = parent[key].get<std::string>();
  }

  // Only logs; the message holds true because callers leave the field unwritten after calling it.
  void Bad(const std::string& key, const std::string& why) {
    engine::Log::Error("ad settings " + file_ + ": " + key + ": " + why + "; the default stays");
  }

 private:
  std::string file_;
};

}  // namespace

std::filesystem::path AdSettingsFile(const std::filesystem::path& assetsDir) {
  return assetsDir / "data" / "ads.json";
}

AdSettings LoadAdSettings(const std::filesystem::path& file) {
  AdSettings settings;
  const engine::FileText text = engine::ReadRegularFile(file);
  Reader read(file.string());
  if (text.missing) return settings;
  if (text.error) {
    read.Bad("(file)", *text.error);
    return settings;
  }
  Json j;
  try {
    // No parser callback, exceptions on (the catch below relies on them), and comments in the file
    // are skipped.
    j = Json::parse(text.bytes, nullptr, true, true);
  } catch (const std::exception& e) {
    read.Bad("(file)", e.what());
    return settings;
  }
  // A file holding just a list parses well but has no keys; without this check it would pass for
  // an empty settings object.
  if (!j.is_object()) {
    read.Bad("(file)", "expected an object");
    return settings;
  }
  read.Seconds(j, "loadDelaySeconds", settings.loadDelaySeconds);
  if (j.contains("mobileads") && j["mobileads"].is_object()) {
    const Json& m = j["mobileads"];
    read.Flags(m, "fill", settings.mobileFill, true);
    read.Seconds(m, "interstitialSeconds", settings.interstitialSeconds);
    read.Seconds(m, "interstitialCloseAfterSeconds", settings.interstitialCloseAfterSeconds);
    read.Seconds(m, "interstitialMinIntervalSeconds", settings.interstitialMinIntervalSeconds);
    read.Seconds(m, "interstitialLevelStartSeconds", settings.interstitialLevelStartSeconds);
    read.Seconds(m, "rewardedSeconds", settings.rewardedSeconds);
    read.Seconds(m, "rewardedCloseAfterSeconds", settings.rewardedCloseAfterSeconds);
    read.Text(m, "rewardType", settings.rewardType);
    read.Number(m, "rewardAmount", settings.rewardAmount, 0.0, AdSettings::kMaxRewardAmount);
  }
  if (j.contains("videoads") && j["videoads"].is_object()) {
    const Json& v = j["videoads"];
    read.Seconds(v, "initSeconds", settings.videoInitSeconds);
    read.Seconds(v, "videoSeconds", settings.videoSeconds);
    read.Seconds(v, "skipAfterSeconds", settings.skipAfterSeconds);
    // Placement names are open, so the file can add new ones, unlike the fixed kinds of "fill".
    read.Flags(v, "placements", settings.placements, false);
  }
  return settings;
}

}  // namespace adscreen
