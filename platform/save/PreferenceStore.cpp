#include "platform/save/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Entry = std::variant<int32_t, float>;
// What a write puts in the file, copied out of the store on the thread that asked for it.
using Snapshot = std::vector<std::pair<std::string, Entry>>;

constexpr std::string_view kTempMarker = ".tmp.";
constexpr std::string_view kCorruptSuffix = ".corrupt";
constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kMinusInfinity = "-Infinity";
// Longer texts from a file are cut in messages, so a hostile file cannot flood the log.
constexpr size_t kMaxQuotedChars = 64;
// The file is asked `shouldStop` after this many parser events, and after every read chunk.
constexpr size_t kEventsPerStopCheck = 4096;
constexpr size_t kReadChunk = 1 << 20;
// Links followed before a chain counts as a loop (as the kernel's own limit).
constexpr int kMaxLinkHops = 40;

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// A text from the file as a JSON string, cut to a few dozen characters.
std::string Quoted(std::string_view text) {
  const bool cut = text.size() > kMaxQuotedChars;
  std::string quoted =
      Json(std::string(text.substr(0, kMaxQuotedChars))).dump(-1, ' ', false, Json::error_handler_t::replace);
  if (cut) quoted.insert(quoted.size() - 1, "...");
  return quoted;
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

Json FloatToJson(float value) {
  if (std::isnan(value)) return Json(kNaN);
  if (std::isinf(value)) return Json(value > 0 ? kInfinity : kMinusInfinity);
  return Json(ShortestDouble(value));
}

// ---- Reading the file ----------------------------------------------------------------------

// One scalar as the parser hands it over.
using Scalar = std::variant<std::nullptr_t, bool, int64_t, uint64_t, double, std::string>;

std::optional<int32_t> IntFromScalar(const Scalar& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) {
    if (*i < INT32_MIN || *i > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*i);
  }
  if (const auto* u = std::get_if<uint64_t>(&value)) {
    if (*u > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
    return static_cast<int32_t>(*u);
  }
  return std::nullopt;
}

std::optional<float> FloatFromScalar(const Scalar& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    if (*text == kNaN) return std::numeric_limits<float>::quiet_NaN();
    if (*text == kInfinity) return std::numeric_limits<float>::infinity();
    if (*text == kMinusInfinity) return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  float out = 0.0f;
  if (const auto* i = std::get_if<int64_t>(&value))
    out = static_cast<float>(*i);
  else if (const auto* u = std::get_if<uint64_t>(&value))
    out = static_cast<float>(*u);
  else if (const auto* d = std::get_if<double>(&value))
    out = static_cast<float>(*d);
  else
    return std::nullopt;
  if (std::isinf(out)) return std::nullopt;  // a finite number beyond float's range
  return out;
}

std::string Describe(const Scalar& value) {
  struct Visitor {
    std::string operator()(std::nullptr_t) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(uint64_t u) const { return std::to_string(u); }
    std::string operator()(double d) const { return Json(d).dump(); }
    std::string operator()(const std::string& s) const { return Quoted(s); }
  };
  return std::visit(Visitor{}, value);
}

// What the parser found in a file.
struct ParsedFile {
  std::unordered_map<std::string, Entry> values;
  // The reason the file as a whole cannot be read; the entries are then worthless.
  std::optional<std::string> wholeFileError;
  // One line for each of the first bad entries, and how many there were in all.
  std::vector<std::string> badEntries;
  size_t badEntryCount = 0;
  bool stopped = false;
};

// Reads the file's shape as the parser streams it, keeping no tree: memory and time stay
// linear in the file's size whatever its nesting, and nothing recurses. Values the store does
// not know (other top-level fields, anything nested in an entry) are only counted past.
class FileReader {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  FileReader(ParsedFile& out, const std::function<bool()>& shouldStop) : out_(out), shouldStop_(shouldStop) {}

  bool null() { return Value(nullptr); }
  bool boolean(bool value) { return Value(value); }
  bool number_integer(number_integer_t value) { return Value(int64_t{value}); }
  bool number_unsigned(number_unsigned_t value) { return Value(uint64_t{value}); }
  bool number_float(number_float_t value, const string_t&) { return Value(double{value}); }
  bool string(string_t& value) { return Value(std::move(value)); }
  bool binary(binary_t&) { return Value(nullptr); }
  bool key(string_t& key) {
    if (depth_ == 1) topKey_ = std::move(key);
    if (depth_ == 2 && section_ != Section::kNone) entryKey_ = std::move(key);
    return Tick();
  }
  bool start_object(std::size_t) { return Open(/*isObject=*/true); }
  bool start_array(std::size_t) { return Open(/*isObject=*/false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    out_.wholeFileError = "not valid JSON (at byte " + std::to_string(position) + ")";
    return false;
  }

  /// The format check, once the whole file has been read.
  void Finish() {
    if (out_.wholeFileError || out_.stopped) return;
    if (!format_) {
      out_.wholeFileError = "no \"format\" field";
      return;
    }
    const auto* i = std::get_if<int64_t>(&*format_);
    const auto* u = std::get_if<uint64_t>(&*format_);
    const bool right = (i && *i == PreferenceStore::kFormat) || (u && *u == PreferenceStore::kFormat);
    if (!right) out_.wholeFileError = "format " + formatText_ + " is not " + std::to_string(PreferenceStore::kFormat);
  }

 private:
  enum class Section { kNone, kInts, kFloats };

  const char* SectionName() const { return section_ == Section::kInts ? "ints" : "floats"; }

  bool Tick() {
    if (++events_ % kEventsPerStopCheck != 0 || !shouldStop_ || !shouldStop_()) return true;
    out_.stopped = true;
    return false;
  }

  void Bad(std::string reason) {
    if (out_.badEntryCount++ < PreferenceStore::kMaxReportedEntries) out_.badEntries.push_back(std::move(reason));
  }
  void BadEntry(const std::string& what) {
    Bad(std::string("\"") + SectionName() + "\" entry " + Quoted(entryKey_) + " " + what);
  }

  // A scalar, or (from Open) a container standing where a value goes.
  bool Value(Scalar value) {
    if (depth_ == 0) return NotAnObject();
    if (depth_ == 1) {
      if (topKey_ == "format") {
        formatText_ = Describe(value);
        format_ = std::move(value);
      } else if (topKey_ == "ints" || topKey_ == "floats") {
        Bad("\"" + topKey_ + "\" is not an object");
      }
    } else if (depth_ == 2 && section_ != Section::kNone) {
      Store(value);
    }
    return Tick();
  }

  void Store(const Scalar& value) {
    Entry entry;
    if (section_ == Section::kInts) {
      const auto i = IntFromScalar(value);
      if (!i) return BadEntry("is " + Describe(value) + ", not a whole number from -2147483648 to 2147483647");
      entry = *i;
    } else {
      const auto f = FloatFromScalar(value);
      if (!f) return BadEntry("is " + Describe(value) + ", not a number in the float range");
      entry = *f;
    }
    if (!out_.values.try_emplace(entryKey_, entry).second) BadEntry("appears twice; the first is kept");
  }

  bool NotAnObject() {
    out_.wholeFileError = "not a JSON object";
    return false;
  }

  bool Open(bool isObject) {
    if (depth_ == 0 && !isObject) return NotAnObject();
    if (depth_ == 1) {
      const bool isSection = topKey_ == "ints" || topKey_ == "floats";
      if (isSection && isObject) section_ = topKey_ == "ints" ? Section::kInts : Section::kFloats;
      if (isSection && !isObject) Bad("\"" + topKey_ + "\" is not an object");
      if (topKey_ == "format") {
        formatText_ = isObject ? "an object" : "an array";
        format_ = nullptr;
      }
    } else if (depth_ == 2 && section_ != Section::kNone) {
      BadEntry(std::string("is ") + (isObject ? "an object" : "an array") + ", not a number");
    }
    ++depth_;
    return Tick();
  }

  bool Close() {
    --depth_;
    if (depth_ == 1) section_ = Section::kNone;
    return Tick();
  }

  ParsedFile& out_;
  const std::function<bool()>& shouldStop_;
  size_t depth_ = 0;
  size_t events_ = 0;
  Section section_ = Section::kNone;
  std::string topKey_;
  std::string entryKey_;
  std::optional<Scalar> format_;
  std::string formatText_;
};

ParsedFile Parse(const std::string& bytes, const std::function<bool()>& shouldStop) {
  ParsedFile parsed;
  FileReader reader(parsed, shouldStop);
  Json::sax_parse(bytes, &reader);
  reader.Finish();
  return parsed;
}

// ---- Writing the file ----------------------------------------------------------------------

// The file's text: {"format", "ints", "floats"} with each section's keys sorted, so the file
// stays stable from one write to the next. Written out by hand to stay linear in the keys.
std::string Serialize(Snapshot values) {
  std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string ints, floats;
  for (const auto& [key, entry] : values) {
    std::string& section = std::holds_alternative<int32_t>(entry) ? ints : floats;
    section += section.empty() ? "\n    " : ",\n    ";
    // Keys are the game's own ASCII names; replacing stray bytes beats throwing at quit.
    section += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
    section += ": ";
    if (const auto* i = std::get_if<int32_t>(&entry))
      section += std::to_string(*i);
    else
      section += FloatToJson(std::get<float>(entry)).dump();
  }
  auto object = [](const std::string& body) { return body.empty() ? std::string("{}") : "{" + body + "\n  }"; };
  return "{\n  \"format\": " + std::to_string(PreferenceStore::kFormat) + ",\n  \"ints\": " + object(ints) +
         ",\n  \"floats\": " + object(floats) + "\n}\n";
}

// ---- Files ---------------------------------------------------------------------------------

struct FileRead {
  enum class Status { kRead, kMissing, kUnusable, kStopped } status = Status::kRead;
  std::string bytes;
  std::string problem;  // for kUnusable: what the path is or why it cannot be read
};

FileRead ReadWhole(const fs::path& path, const std::function<bool()>& shouldStop) {
  FileRead result;
  // Non-blocking, so that a FIFO at the path cannot hold the start-up; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A folder on the way that is a plain file means the file cannot exist either.
    if (errno == ENOENT || errno == ENOTDIR) {
      result.status = FileRead::Status::kMissing;
    } else {
      result.status = FileRead::Status::kUnusable;
      result.problem = "can't be opened: " + ErrnoText(errno);
    }
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = FileRead::Status::kUnusable;
    result.problem = S_ISDIR(info.st_mode) ? "is a folder" : "is not a regular file";
    ::close(fd);
    return result;
  }
  result.bytes.reserve(static_cast<size_t>(std::max<off_t>(info.st_size, 0)));
  std::vector<char> buffer(kReadChunk);
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      result.status = FileRead::Status::kUnusable;
      result.problem = "can't be read: " + ErrnoText(errno);
    }
    if (count <= 0) break;
    result.bytes.append(buffer.data(), static_cast<size_t>(count));
    if (shouldStop && shouldStop()) {
      result.status = FileRead::Status::kStopped;
      break;
    }
  }
  ::close(fd);
  return result;
}

// The file a link finally points at (the path itself when it is no link); null for a loop.
std::optional<fs::path> FollowLinks(fs::path path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) return path;
    path = target.is_absolute() ? target : FolderOf(path) / target;
  }
  return std::nullopt;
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
// either the old file or the new one whole; the new file keeps the old one's permission bits.
// The reason when it failed, the same words each time the same step fails the same way.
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
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    check(::fchmod(fd, old.st_mode & 07777) == 0, "can't set the permissions of");
  }
  if (!failure) check(WriteAll(fd, bytes), "can't write");
  if (!failure) check(::fsync(fd) == 0, "can't sync");
  check(::close(fd) == 0, "can't close");
  if (!failure) check(::rename(temp.c_str(), target.c_str()) == 0, "can't rename");
  if (failure) {
    ::unlink(temp.c_str());
    // No random temporary name in the text: the same failure reads the same every time.
    const bool renaming = std::string_view(failure->first) == "can't rename";
    return failure->first + std::string(" the temporary file in ") + folder.string() +
           (renaming ? " over " + target.filename().string() : std::string()) + ": " + ErrnoText(failure->second);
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

fs::path AsideOf(const fs::path& path) {
  fs::path aside = path;
  aside += kCorruptSuffix;
  return aside;
}

void SetAside(const fs::path& path, const std::string& reason) {
  const fs::path aside = AsideOf(path);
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

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  return WriteAtomically(target, bytes);
}

// ---- The writer thread ---------------------------------------------------------------------

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWriterThread = false;
#else
constexpr bool kWriterThread = true;
#endif

// One worker that writes snapshots in the order given, never two at once. A snapshot handed
// over while one is being written waits; a newer one replaces it, as it holds everything the
// older did. Outcomes wait for the owner's thread, which alone logs.
class PreferenceStore::Writer {
 public:
  Writer() : thread_([this] { Run(); }) {}
  /// Finishes what is queued first: quitting waits for the last write.
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void Submit(fs::path target, Snapshot values) {
    {
      std::lock_guard lock(mutex_);
      queued_.emplace(Job{std::move(target), std::move(values)});
    }
    wake_.notify_one();
  }

  /// Outcomes of the writes finished since the last call (nullopt: written); with `wait`, after
  /// every queued write has finished.
  std::vector<std::optional<std::string>> TakeOutcomes(bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) idle_.wait(lock, [this] { return !busy_ && !queued_; });
    return std::exchange(outcomes_, {});
  }

 private:
  struct Job {
    fs::path target;
    Snapshot values;
  };

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || queued_; });
      if (!queued_) return;
      Job job = std::move(*queued_);
      queued_.reset();
      busy_ = true;
      lock.unlock();
      std::optional<std::string> outcome = WriteAtomically(job.target, Serialize(std::move(job.values)));
      lock.lock();
      busy_ = false;
      outcomes_.push_back(std::move(outcome));
      if (!queued_) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Job> queued_;
  std::vector<std::optional<std::string>> outcomes_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: starts once the members above exist
};

// ---- PreferenceStore -----------------------------------------------------------------------

PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() = default;

std::filesystem::path PreferenceStore::DefaultPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  fs::path base =
      dataHome != nullptr && fs::path(dataHome).is_absolute() ? fs::path(dataHome) : HomeFolder() / ".local" / "share";
  return base / "coachline" / "preferences.json";
}

PreferenceStore::OpenResult PreferenceStore::OpenFile(std::filesystem::path path,
                                                      const std::function<bool()>& shouldStop) {
  WaitForWrites();
  path_ = std::move(path);
  target_.clear();
  values_.clear();
  dirty_ = false;
  lastError_.reset();
  const std::optional<fs::path> target = FollowLinks(path_);
  if (!target) {
    Log::Error("Preferences file " + path_.string() +
               " is a loop of symbolic links: left it as it is; progress is kept in memory only this run");
    return OpenResult::kInMemory;
  }
  RemoveStaleTemps(*target);
  FileRead file = ReadWhole(*target, shouldStop);
  if (file.status == FileRead::Status::kMissing) {
    target_ = *target;
    return OpenResult::kFirstRun;
  }
  if (file.status == FileRead::Status::kUnusable) {
    Log::Error("Preferences file " + target->string() + " " + file.problem +
               ": left it as it is; progress is kept in memory only this run");
    return OpenResult::kInMemory;
  }
  ParsedFile parsed;
  if (file.status != FileRead::Status::kStopped) parsed = Parse(file.bytes, shouldStop);
  if (file.status == FileRead::Status::kStopped || parsed.stopped) {
    Log::Info("Loading preferences from " + target->string() + " was stopped; nothing is saved this run");
    return OpenResult::kInMemory;
  }
  if (parsed.wholeFileError) {
    SetAside(*target, *parsed.wholeFileError);
    // The next write puts a good file where the bad one was, even if it could not be moved.
    target_ = *target;
    dirty_ = true;
    return OpenResult::kSetAside;
  }
  values_.reserve(parsed.values.size());
  for (auto& [key, entry] : parsed.values) values_.emplace(key, entry);
  if (parsed.badEntryCount == 0) {
    target_ = *target;
    return OpenResult::kLoaded;
  }
  const std::string prefix = "Preferences file " + target->string() + ": ";
  for (const std::string& line : parsed.badEntries) Log::Error(prefix + line + "; left out");
  const size_t unreported = parsed.badEntryCount - parsed.badEntries.size();
  const std::string counts = std::to_string(parsed.badEntryCount) + " bad entr" +
                             (parsed.badEntryCount == 1 ? "y" : "ies") + " left out" +
                             (unreported > 0 ? " (" + std::to_string(unreported) + " not listed)" : "") + ", " +
                             std::to_string(values_.size()) + " loaded";
  const fs::path aside = AsideOf(*target);
  if (auto error = WriteAtomically(aside, file.bytes)) {
    // Without a copy the next save would lose the bad entries for good: write nothing instead.
    Log::Error(prefix + counts + "; couldn't keep a copy (" + *error +
               "), so progress is kept in memory only this run");
    return OpenResult::kInMemory;
  }
  Log::Error(prefix + counts + "; the original is kept as " + aside.string());
  target_ = *target;
  dirty_ = true;
  return OpenResult::kPartlyLoaded;
}

PreferenceStore::OpenResult PreferenceStore::LoadText(const std::string& text) {
  values_.clear();
  ParsedFile parsed = Parse(text, {});
  if (parsed.wholeFileError) return OpenResult::kSetAside;
  for (auto& [key, entry] : parsed.values) values_.emplace(key, entry);
  return parsed.badEntryCount == 0 ? OpenResult::kLoaded : OpenResult::kPartlyLoaded;
}

std::string PreferenceStore::ToText() const {
  return Serialize(Snapshot(values_.begin(), values_.end()));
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
  return FloatToJson(std::get<float>(it->second));
}

template <typename T>
void PreferenceStore::Set(std::string_view key, T value) {
  const bool mailbox = !mailboxKeys_.empty() && mailboxKeys_.find(key) != mailboxKeys_.end();
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
    dirty_ = dirty_ || !mailbox;
    return;
  }
  const T* old = std::get_if<T>(&it->second);
  // Bitwise, so that NaN rewritten as NaN is no change and -0 over +0 is one.
  if (old != nullptr &&
      std::bit_cast<std::array<char, sizeof(T)>>(*old) == std::bit_cast<std::array<char, sizeof(T)>>(value)) {
    return;
  }
  it->second = value;
  dirty_ = dirty_ || !mailbox;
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

void PreferenceStore::AddMailboxKey(std::string_view key) {
  mailboxKeys_.emplace(key);
}

void PreferenceStore::Report(const std::optional<std::string>& error) {
  if (!error && onWritten) onWritten();
  if (error) {
    // The same failure every few seconds (a full disk, a read-only folder) is said once.
    if (error != lastError_) Log::Error("Couldn't save preferences to " + target_.string() + ": " + *error);
    lastError_ = error;
  } else if (lastError_) {
    Log::Info("Saved preferences to " + target_.string() + " again");
    lastError_.reset();
  }
}

void PreferenceStore::CollectFinishedWrites() {
  if (!writer_) return;
  auto outcomes = writer_->TakeOutcomes(/*wait=*/false);
  for (const auto& outcome : outcomes) Report(outcome);
  // A failed write leaves the file behind the store; the next attempt covers it.
  if (!outcomes.empty() && outcomes.back()) dirty_ = true;
}

void PreferenceStore::WaitForWrites() {
  if (!writer_) return;
  auto outcomes = writer_->TakeOutcomes(/*wait=*/true);
  for (const auto& outcome : outcomes) Report(outcome);
  if (!outcomes.empty() && outcomes.back()) dirty_ = true;
}

void PreferenceStore::SaveInBackground() {
  // A web page built without threads has no worker: the write goes to its in-memory file system
  // at once, which is quick (the page copies it to IndexedDB afterwards).
  if (!kWriterThread) {
    Flush();
    return;
  }
  CollectFinishedWrites();
  if (target_.empty() || !dirty_) return;
  lastAttempt_ = lastTick_;
  if (!writer_) writer_ = std::make_unique<Writer>();
  writer_->Submit(target_, Snapshot(values_.begin(), values_.end()));
  dirty_ = false;
}

bool PreferenceStore::Flush() {
  WaitForWrites();
  if (target_.empty() || !dirty_) return true;
  lastAttempt_ = lastTick_;
  dirty_ = false;
  const std::optional<std::string> error =
      WriteAtomically(target_, Serialize(Snapshot(values_.begin(), values_.end())));
  Report(error);
  if (error) dirty_ = true;
  return !error;
}

void PreferenceStore::Tick(double unscaledSeconds) {
  CollectFinishedWrites();
  lastTick_ = unscaledSeconds;
  // A clock that started again (a new engine on the same store) restarts the interval too.
  if (!lastAttempt_ || unscaledSeconds < *lastAttempt_) lastAttempt_ = unscaledSeconds;
  if (target_.empty() || !dirty_ || unscaledSeconds - *lastAttempt_ < kAutosaveInterval) return;
  SaveInBackground();
  lastAttempt_ = unscaledSeconds;
}

}  // namespace engine
