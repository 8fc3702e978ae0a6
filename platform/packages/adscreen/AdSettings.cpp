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

  template <class T>
  void Number(const Json& parent, const char* key, T& out, double min) {
    if (!parent.contains(key)) return;
    const Json& v = parent[key];
    if (!v.is_number() || v.get<double>() < min) {
      char least[32];
      std::snprintf(least, sizeof least, "%g", min);
      Bad(key, std::string("expected a number of at least ") + least);
      return;
    }
    out = static_cast<T>(v.get<double>());
  }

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
    j = Json::parse(text.bytes, nullptr, true, true);
  } catch (const std::exception& e) {
    read.Bad("(file)", e.what());
    return settings;
  }
  if (!j.is_object()) {
    read.Bad("(file)", "expected an object");
    return settings;
  }
  read.Number(j, "loadDelaySeconds", settings.loadDelaySeconds, 0.0);
  if (j.contains("mobileads") && j["mobileads"].is_object()) {
    const Json& m = j["mobileads"];
    read.Flags(m, "fill", settings.mobileFill, true);
    read.Number(m, "interstitialSeconds", settings.interstitialSeconds, 0.0);
    read.Number(m, "rewardedSeconds", settings.rewardedSeconds, 0.0);
    read.Text(m, "rewardType", settings.rewardType);
    read.Number(m, "rewardAmount", settings.rewardAmount, 0.0);
  }
  if (j.contains("videoads") && j["videoads"].is_object()) {
    const Json& v = j["videoads"];
    read.Number(v, "initSeconds", settings.videoInitSeconds, 0.0);
    read.Number(v, "videoSeconds", settings.videoSeconds, 0.0);
    read.Number(v, "skipAfterSeconds", settings.skipAfterSeconds, 0.0);
    read.Flags(v, "placements", settings.placements, false);
  }
  return settings;
}

}  // namespace adscreen
