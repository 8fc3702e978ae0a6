/*
 * Builds the store links from a JSON settings file and hands them to the platform. Read goes from
 * file to text to JSON object, and a failure at any of these steps logs an error and returns empty
 * links. Each link then needs the host and its own setting, so one may be empty while the others
 * are filled. Open checks the scheme at the moment of use, which also turns away empty links.
 */
#include "menus/StoreLinks.h"

#include <cctype>

#include "platform/core/FileRead.h"
#include "state/Game.h"

using namespace engine;

namespace game {
namespace {

/// Percent-encodes a query value (letters, digits and "-._~" stay as they are).
std::string EncodeQueryValue(const std::string& value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps ch >> 4 within 0 to 15 for bytes above 127 and is what isalnum
  // requires. A space, 0x20, becomes "%20".
  for (unsigned char ch : value) {
    if (std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 0x0F];
    }
  }
  return out;
}

// A missing key and a value that is not a string both give an empty string, so callers need one
// test.
std::string Setting(const Json& settings, const char* key) {
  const auto it = settings.find(key);
  return it != settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

StoreLinks StoreLinks::Read(const std::filesystem::path& file) {
  StoreLinks links;
  const engine::FileText text = engine::ReadRegularFile(file);
  if (text.error) {
    Log::Error("store links: " + file.string() + " " + *text.error);
    return links;
  }
  Json settings;
  try {
    // The last two arguments make bad text throw, which the catch below relies on, and allow
    // comments in the file.
    settings = Json::parse(text.bytes, nullptr, true, true);
  } catch (const Json::exception& e) {
    Log::Error("store links: " + file.string() + ": " + e.what());
    return links;
  }
  // An array or a bare number is valid JSON too, but has no settings to look up.
  if (!settings.is_object()) {
    Log::Error("store links: " + file.string() + ": expected an object");
    return links;
  }
  // Trailing slashes are dropped because the paths below begin with one.
  std::string host = Setting(settings, "host");
  while (!host.empty() && host.back() == '/') host.pop_back();
  if (host.empty()) return links;
  const std::string featuredApp = Setting(settings, "featuredApp");
  const std::string inhouseApp = Setting(settings, "inhouseApp");
  const std::string developer = Setting(settings, "developer");
  if (!featuredApp.empty()) links.featured = host + "/store/apps/details?id=" + EncodeQueryValue(featuredApp);
  if (!inhouseApp.empty()) links.inhouse = host + "/store/apps/details?id=" + EncodeQueryValue(inhouseApp) + "&hl=en";
  if (!developer.empty()) links.developer = host + "/store/apps/developer?id=" + EncodeQueryValue(developer);
  return links;
}

std::filesystem::path StoreLinks::DefaultFile() {
  return Engine::Get().GetConfig().assetsDir / "data" / "store_links.json";
}

bool StoreLinks::Open(const std::string& url) {
  // Matches only at position 0 and in lower case, so the configured host must include the scheme.
  if (url.rfind("https://", 0) != 0) {
    Log::Error("store link refused (not an https link): '" + url + "'");
    return false;
  }
  return Application::OpenURL(url);
}

}  // namespace game
