/*
 * Works out the highest level number from a JSON manifest in the assets folder. Reading is all or
 * nothing: the first failed check logs an error and yields a default-constructed list, never a
 * partly read one. The result is kept until the folder changes, a fallback included, so a bad
 * manifest is not read and logged again at each call.
 */
#include "state/LevelList.h"

#include <set>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Value.h"

namespace game {
namespace {

LevelList Fallback(const std::filesystem::path& file, const std::string& problem) {
  engine::Log::Error("levels manifest: " + file.string() + ": " + problem + "; the game has levels 1 to " +
             std::to_string(LevelList::kFallbackLastLevel));
  return LevelList{};
}

}  // namespace

LevelList LevelList::Read(const std::filesystem::path& file) {
  const engine::FileText text = engine::ReadRegularFile(file);
  if (text.error) return Fallback(file, *text.error);
  engine::Json manifest;
  try {
    manifest = engine::Json::parse(text.bytes);
  } catch (const engine::Json::exception& e) {
    return Fallback(file, e.what());
  }
  // A root that is not an object gives end() too, so the next line refuses it without
  // dereferencing.
  const auto levels = manifest.is_object() ? manifest.find("levels") : manifest.end();
  if (levels == manifest.end() || !levels->is_array()) return Fallback(file, "no \"levels\" array");
  std::set<int> numbers;
  for (const engine::Json& entry : *levels) {
    const auto level = entry.is_object() ? entry.find("level") : entry.end();
    if (level == entry.end() || !level->is_number_integer()) {
      return Fallback(file, "an entry without a whole \"level\" number: " + entry.dump());
    }
    const int number = level->get<int>();
    if (number < 0) return Fallback(file, "level " + std::to_string(number) + " is negative");
    // Level 0 is accepted but not counted: entries 0, 1, 2 give a last level of 2.
    if (number > 0 && !numbers.insert(number).second) {
      return Fallback(file, "level " + std::to_string(number) + " is listed twice");
    }
  }
  // Also refuses a manifest holding only level 0; rbegin() below needs a non-empty set.
  if (numbers.empty()) return Fallback(file, "no level listed");
  // The numbers are distinct and from 1: they run without a gap when the highest is the count.
  if (*numbers.rbegin() != static_cast<int>(numbers.size())) {
    // Levels 1, 2 and 4 end here: the highest is 4, the count 3.
    return Fallback(file, "the levels do not run 1 to " + std::to_string(*numbers.rbegin()) + " without a gap");
  }
  LevelList list;
  list.lastLevel = *numbers.rbegin();
  return list;
}

const LevelList& LevelList::Current() {
  // Tests start engines on other assets folders: the list is read again for each new folder.
  static std::filesystem::path readFrom;
  static LevelList list;
  static bool read = false;
  const std::filesystem::path folder = engine::Engine::Get().GetConfig().assetsDir;
  // Without the flag, an empty assets path would equal the initial `readFrom` and the first read
  // would be skipped.
  if (!read || folder != readFrom) {
    list = Read(folder / "data" / "levels.json");
    readFrom = folder;
    read = true;
  }
  return list;
}

}  // namespace game
