#include "platform/save/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
// Keeps the top-level fields in the order written, so "format" reads first.
using FileJson = nlohmann::ordered_json;

constexpr std::string_view kTempMarker = ".tmp.";
constexpr std::string_view kCorruptSuffix = ".corrupt";
constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kMinusInfinity = "-Infinity";

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// ---- Floats in JSON ------------------------------------------------------------------------

// The double that prints as the float's shortest decimal form ("0.1", not 0.10000000149011612),
// used only when it converts back to exactly the same float.
double ShortestDouble(float value) {
  char text[32];
  const auto printed = std::to_chars(text, text + sizeof text, value);
  double shortest = 0.0;
  std::from_chars(text, printed.ptr, shortest);
  const bool exact = std::bit_cast<uint32_t>(static_cast<float>(shortest)) == std::bit_cast<uint32_t>(value);
  return exact ? shortest : static_cast<double>(value);
}

template <typename JsonType>
JsonType FloatToJson(float value) {
  if (std::isnan(value)) return JsonType(kNaN);
  if (std::isinf(value)) return JsonType(value > 0 ? kInfinity : kMinusInfinity);
  return JsonType(ShortestDouble(value));
}

bool FloatFromJson(const FileJson& json, float& out) {
  if (json.is_string()) {
    const auto& text = json.get_ref<const std::string&>();
    if (text == kNaN)
      out = std::numeric_limits<float>::quiet_NaN();
    else if (text == kInfinity)
      out = std::numeric_limits<float>::infinity();
    else if (text == kMinusInfinity)
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  if (!json.is_number()) return false;
  const double wide = json.get<double>();
  out = static_cast<float>(wide);
  return !std::isinf(out);  // a finite number beyond float's range
}

bool IntFromJson(const FileJson& json, int32_t& out) {
  if (json.is_number_unsigned()) {
    const uint64_t value = json.get<uint64_t>();
    if (value > static_cast<uint64_t>(INT32_MAX)) return false;
    out = static_cast<int32_t>(value);
    return true;
  }
  if (!json.is_number_integer()) return false;
  const int64_t value = json.get<int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

// ---- The file's shape ----------------------------------------------------------------------

// Fills `out` from one section; the reason when an entry is wrong. `out` may be left partial.
template <typename Map, typename T>
std::optional<std::string> ReadSection(const FileJson& root, const char* name, bool (*convert)(const FileJson&, T&),
                                       Map& out) {
  const auto section = root.find(name);
  if (section == root.end()) return std::nullopt;
  if (!section->is_object()) return std::string("\"") + name + "\" is not an object";
  for (const auto& [key, json] : section->items()) {
    T value{};
    if (!convert(json, value)) return std::string("\"") + name + "\" entry \"" + key + "\" has a wrong value";
    if (!out.emplace(key, value).second) return "\"" + key + "\" appears twice";
  }
  return std::nullopt;
}

template <typename Map>
std::optional<std::string> Parse(const std::string& bytes, Map& out) {
  const FileJson root = FileJson::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return "not valid JSON";
  if (!root.is_object()) return "not a JSON object";
  const auto format = root.find("format");
  if (format == root.end()) return "no \"format\" field";
  if (!format->is_number_integer() || format->get<int64_t>() != PreferenceStore::kFormat) {
    return "format " + format->dump() + " is not " + std::to_string(PreferenceStore::kFormat);
  }
  if (auto error = ReadSection<Map, int32_t>(root, "ints", IntFromJson, out)) return error;
  return ReadSection<Map, float>(root, "floats", FloatFromJson, out);
}

template <typename Map>
std::string Serialize(const Map& values) {
  std::vector<const typename Map::value_type*> sorted;
  sorted.reserve(values.size());
  for (const auto& entry : values) sorted.push_back(&entry);
  // Sorted keys keep the file stable from one write to the next.
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
  FileJson ints = FileJson::object();
  FileJson floats = FileJson::object();
  for (const auto* entry : sorted) {
    if (const auto* i = std::get_if<int32_t>(&entry->second))
      ints[entry->first] = *i;
    else
      floats[entry->first] = FloatToJson<FileJson>(std::get<float>(entry->second));
  }
  FileJson root = {{"format", PreferenceStore::kFormat}, {"ints", std::move(ints)}, {"floats", std::move(floats)}};
  // Keys are the game's own ASCII names; replacing stray bytes beats throwing at quit.
  return root.dump(2, ' ', false, FileJson::error_handler_t::replace) + "\n";
}

// ---- Files ---------------------------------------------------------------------------------

struct FileRead {
  bool missing = false;
  std::string bytes;
  std::optional<std::string> error;
};

FileRead ReadWhole(const fs::path& path) {
  FileRead result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A folder on the way that is a plain file means the file cannot exist either.
    result.missing = errno == ENOENT || errno == ENOTDIR;
    if (!result.missing) result.error = ErrnoText(errno);
    return result;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) result.error = ErrnoText(errno);
    if (count <= 0) break;
    result.bytes.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  return result;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

bool SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot sync a folder at all; the rename itself is still atomic there.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int savedErrno = errno;
  ::close(fd);
  errno = savedErrno;
  return synced;
}

// Replaces `target` with `bytes` so that a reader, even after a crash at any instant, finds
// either the old file or the new one whole. The reason when it failed.
std::optional<std::string> WriteAtomically(const fs::path& target, std::string_view bytes) {
  const fs::path folder = FolderOf(target);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "can't create folder " + folder.string() + ": " + ec.message();
  std::string temp = (folder / target.filename()).string();
  temp.append(kTempMarker).append("XXXXXX");
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return "can't create a temporary file in " + folder.string() + ": " + ErrnoText(errno);
  // The first step that failed, with its errno; later steps only clean up.
  std::optional<std::pair<const char*, int>> failure;
  auto check = [&failure](bool ok, const char* step) {
    if (!ok && !failure) failure.emplace(step, errno);
  };
  check(WriteAll(fd, bytes), "can't write ");
  if (!failure) check(::fsync(fd) == 0, "can't sync ");
  check(::close(fd) == 0, "can't close ");
  if (!failure) check(::rename(temp.c_str(), target.c_str()) == 0, "can't rename ");
  if (failure) {
    ::unlink(temp.c_str());
    return failure->first + temp + ": " + ErrnoText(failure->second);
  }
  if (!SyncFolder(folder)) return "can't sync folder " + folder.string() + ": " + ErrnoText(errno);
  return std::nullopt;
}

// Temporary files of a writer that was killed mid-write; nothing reads them.
void RemoveStaleTemps(const fs::path& target) {
  const std::string prefix = target.filename().string() + std::string(kTempMarker);
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    if (name.starts_with(prefix) && it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
  }
}

void SetAside(const fs::path& path, const std::string& reason) {
  fs::path aside = path;
  aside += kCorruptSuffix;
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Error("Preferences file " + path.string() + " is unreadable or corrupt (" + reason +
               ") and couldn't be moved to " + aside.string() + ": " + ec.message() + "; starting from defaults");
  } else {
    Log::Error("Preferences file " + path.string() + " is unreadable or corrupt (" + reason + "); kept it as " +
               aside.string() + " and starting from defaults");
  }
}

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return {};
}

}  // namespace

// ---- PreferenceStore -----------------------------------------------------------------------

std::filesystem::path PreferenceStore::DefaultPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  fs::path base =
      dataHome != nullptr && fs::path(dataHome).is_absolute() ? fs::path(dataHome) : HomeFolder() / ".local" / "share";
  return base / "coachline" / "preferences.json";
}

PreferenceStore::OpenResult PreferenceStore::OpenFile(std::filesystem::path path) {
  path_ = std::move(path);
  values_.clear();
  dirty_ = false;
  RemoveStaleTemps(path_);
  FileRead file = ReadWhole(path_);
  if (file.missing) return OpenResult::kFirstRun;
  std::optional<std::string> error = file.error;
  if (!error) error = Parse(file.bytes, values_);
  if (!error) return OpenResult::kLoaded;
  values_.clear();
  SetAside(path_, *error);
  // The next write puts a good file where the bad one was, even if it could not be moved.
  dirty_ = true;
  return OpenResult::kSetAside;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int32_t* value = std::get_if<int32_t>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* value = std::get_if<float>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

nlohmann::json PreferenceStore::GetJson(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (const int32_t* value = std::get_if<int32_t>(&it->second)) return *value;
  return FloatToJson<nlohmann::json>(std::get<float>(it->second));
}

template <typename T>
void PreferenceStore::Set(std::string_view key, T value) {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
    dirty_ = true;
    return;
  }
  const T* old = std::get_if<T>(&it->second);
  // Bitwise, so that NaN rewritten as NaN is no change and -0 over +0 is one.
  if (old != nullptr &&
      std::bit_cast<std::array<char, sizeof(T)>>(*old) == std::bit_cast<std::array<char, sizeof(T)>>(value)) {
    return;
  }
  it->second = value;
  dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
  Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
  Set(key, value);
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool PreferenceStore::Flush() {
  if (path_.empty() || !dirty_) return true;
  lastAttempt_ = lastTick_;
  return Write();
}

void PreferenceStore::Tick(double unscaledSeconds) {
  lastTick_ = unscaledSeconds;
  // A clock that started again (a new engine on the same store) restarts the interval too.
  if (!lastAttempt_ || unscaledSeconds < *lastAttempt_) lastAttempt_ = unscaledSeconds;
  if (path_.empty() || !dirty_ || unscaledSeconds - *lastAttempt_ < kAutosaveInterval) return;
  lastAttempt_ = unscaledSeconds;
  Write();
}

bool PreferenceStore::Write() {
  if (auto error = WriteAtomically(path_, Serialize(values_))) {
    Log::Error("Couldn't save preferences to " + path_.string() + ": " + *error);
    return false;
  }
  dirty_ = false;
  if (onWritten) onWritten();
  return true;
}

}  // namespace engine
