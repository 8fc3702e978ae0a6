// The saved-progress store: values in memory, the durable file, and what happens when the disk misbehaves.
#include "platform/save/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "platform/core/Log.h"
#include "platform/save/Preferences.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Exercises the preference store, from plain reads and writes in memory up to a writer process
// killed in the middle of a save. The usual path is to open a file, set values, save through
// Flush, Tick or SaveInBackground, and then judge the result with a second store or from the raw
// bytes. Background writes run on another thread, so the tests call WaitForWrites before they look
// at the disk or the log. The log is shared by the whole process and draining it empties it, so an
// error can be asserted only once. Environment variables and the file size limit are put back by
// guard objects, also when an assertion ends a test early.
std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Binary mode keeps the bytes exactly as given, NULs and line ends included. The stream is a
// temporary, so the file is closed when the statement ends and a store can read it at once.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Empties the whole log but returns only the errors; lines of other levels are lost. A second call
// therefore reports only what was logged since the first.
std::vector<std::string> DrainErrors() {
  std::vector<std::string> errors;
  for (const LogLine& line : Log::Drain()) {
    if (line.level == LogLine::Level::Error) errors.push_back(line.text);
  }
  return errors;
}

// For comparing floats exactly: == takes -0.0 and 0.0 as equal and a NaN as different from itself,
// while the bits tell the first two apart.
uint32_t Bits(float value) {
  return std::bit_cast<uint32_t>(value);
}

// Sorted because the directory iterator promises no order, so two listings can be compared
// directly. Stray temporary files and copies show up as extra entries.
std::vector<fs::path> FolderEntries(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The file a chain of links ends at, spelled as the links spell it.
fs::path FollowedLinks(fs::path path) {
  // A relative target counts from the folder of its link, not from the working directory:
  // home/preferences.json pointing to ../real/progress.json gives home/../real/progress.json,
  // which is not tidied up. A loop of links would keep this running for ever, so call it only on
  // chains that end.
  while (fs::is_symlink(path)) {
    const fs::path target = fs::read_symlink(path);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// Remembers one environment variable and restores it when the test leaves, with "not set" kept
// apart from "set to an empty string". The name is kept as a pointer and must outlive the object;
// the tests pass literals.
class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    // Copied into a string because a later setenv may invalidate what getenv returned.
    if (value != nullptr) saved_ = value;
  }
  ~EnvironmentVariable() { Set(saved_); }
  void Set(const std::optional<std::string>& value) {
    if (value)
      setenv(name_, value->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // Discards what earlier tests logged, so that the error counts in each test start from zero.
    Log::Drain();
  }
  void TearDown() override { Log::Drain(); }

  fs::path PrefsPath() const { return dir_.Path() / "preferences.json"; }

  TempDir dir_;
};

// ---- Values in memory ----------------------------------------------------------------------

TEST_F(PreferenceStoreTest, ReadsWhatWasSetAndTheDefaultOtherwise) {
  // Neither default occurs as a stored value in the table, so a read that falls back cannot pass
  // for one that found its key.
  constexpr int32_t kIntDefault = 7;
  constexpr float kFloatDefault = 2.5f;
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> arrange;
    std::string_view key;
    std::optional<int32_t> intValue;  // nullopt: the int read returns its default
    std::optional<float> floatValue;
  };
  // The length, 3 + 1 + 6 = 10, is given because a view built from the bare literal would end at
  // the NUL and be the same key as "Bus".
  const std::string_view nulKey("Bus\0Status", 10);
  const Case cases[] = {
      {"missing key", [](PreferenceStore&) {}, "UserCash", std::nullopt, std::nullopt},
      {"int", [](PreferenceStore& s) { s.SetInt("UserCash", 500); }, "UserCash", 500, std::nullopt},
      {"float", [](PreferenceStore& s) { s.SetFloat("BusSpeed", -3.25f); }, "BusSpeed", std::nullopt, -3.25f},
      {"zero is a value, not a default", [](PreferenceStore& s) { s.SetInt("Controls", 0); }, "Controls", 0,
       std::nullopt},
      {"later set wins",
       [](PreferenceStore& s) {
         s.SetInt("totalLevels", 3);
         s.SetInt("totalLevels", 4);
       },
       "totalLevels", 4, std::nullopt},
      {"float replaces int",
       [](PreferenceStore& s) {
         s.SetInt("Mixed", 1);
         s.SetFloat("Mixed", 1.5f);
       },
       "Mixed", std::nullopt, 1.5f},
      {"int replaces float",
       [](PreferenceStore& s) {
         s.SetFloat("Mixed", 1.5f);
         s.SetInt("Mixed", 9);
       },
       "Mixed", 9, std::nullopt},
      {"case matters", [](PreferenceStore& s) { s.SetInt("totalLevels", 3); }, "TotalLevels", std::nullopt,
       std::nullopt},
      {"prefix is another key", [](PreferenceStore& s) { s.SetInt("Bus1", 1); }, "Bus1Status", std::nullopt,
       std::nullopt},
      {"empty key", [](PreferenceStore& s) { s.SetInt("", 12); }, "", 12, std::nullopt},
      {"bytes after a NUL count", [&](PreferenceStore& s) { s.SetInt(nulKey, 5); }, "Bus", std::nullopt, std::nullopt},
      {"store keeps its own copy of the key",
       [](PreferenceStore& s) {
         // The string is changed after the set, so a store that kept only a view of it would no
         // longer find "Bus2Status".
         std::string key = "Bus";
         key += "2Status";
         s.SetInt(key, 1);
         key.assign("overwritten");
       },
       "Bus2Status", 1, std::nullopt},
      {"DeleteAll forgets every key",
       [](PreferenceStore& s) {
         s.SetInt("UserCash", 500);
         s.SetFloat("BusSpeed", 1.0f);
         s.DeleteAll();
       },
       "UserCash", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreferenceStore store;
    c.arrange(store);
    // Each key is read as both types. A key holds one type at a time, so reading it as the other
    // must give the default, while HasKey is true for either.
    EXPECT_EQ(store.GetInt(c.key, kIntDefault), c.intValue.value_or(kIntDefault));
    EXPECT_EQ(store.GetFloat(c.key, kFloatDefault), c.floatValue.value_or(kFloatDefault));
    EXPECT_EQ(store.HasKey(c.key), c.intValue.has_value() || c.floatValue.has_value());
  }
}

TEST_F(PreferenceStoreTest, DirtyOnlyWhenAValueReallyChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> change;
    bool dirty;
  };
  // Changes are judged by the exact value: a NaN over a NaN is none, minus zero over zero is one.
  // A plain == would get both the wrong way round. The same number stored as the other type counts
  // as a change too.
  const Case cases[] = {
      {"same int", [](PreferenceStore& s) { s.SetInt("UserCash", 500); }, false},
      {"same float", [](PreferenceStore& s) { s.SetFloat("BusSpeed", 0.0f); }, false},
      {"NaN over NaN", [&](PreferenceStore& s) { s.SetFloat("Odd", nan); }, false},
      {"minus zero over zero", [](PreferenceStore& s) { s.SetFloat("BusSpeed", -0.0f); }, true},
      {"other int", [](PreferenceStore& s) { s.SetInt("UserCash", 501); }, true},
      {"same number as the other type", [](PreferenceStore& s) { s.SetFloat("UserCash", 500.0f); }, true},
      {"new key", [](PreferenceStore& s) { s.SetInt("AlreadyRated", 1); }, true},
      {"DeleteAll", [](PreferenceStore& s) { s.DeleteAll(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Otherwise the store would load what the case before had saved instead of starting empty.
    fs::remove(PrefsPath());
    PreferenceStore store;
    store.OpenFile(PrefsPath());
    store.SetInt("UserCash", 500);
    store.SetFloat("BusSpeed", 0.0f);
    store.SetFloat("Odd", nan);
    // Gives every case the same clean starting point, so the flag read below comes from the one
    // change alone.
    ASSERT_TRUE(store.Flush());
    ASSERT_FALSE(store.IsDirty());
    c.change(store);
    EXPECT_EQ(store.IsDirty(), c.dirty);
  }
  PreferenceStore empty;
  empty.OpenFile(dir_.Path() / "empty.json");
  empty.DeleteAll();
  EXPECT_FALSE(empty.IsDirty()) << "clearing an empty store changes nothing";
}

TEST_F(PreferenceStoreTest, FacadeForwardsToTheInstalledStore) {
  auto owned = std::make_unique<PreferenceStore>();
  // Taken before the move, to look at the store behind the facade. Preferences owns it from the
  // install on, so the reference is not used any more once another install replaces it.
  PreferenceStore& store = *owned;
  Preferences::Install(std::move(owned));
  Preferences::SetInt("UserCash", 500);
  Preferences::SetFloat("BusSpeed", 4.5f);
  EXPECT_EQ(store.GetInt("UserCash"), 500);
  EXPECT_EQ(Preferences::GetFloat("BusSpeed"), 4.5f);
  EXPECT_EQ(Preferences::GetInt("BusSpeed", -1), -1);
  EXPECT_TRUE(Preferences::HasKey("UserCash"));
  EXPECT_EQ(&Preferences::Store(), &store);
  Preferences::DeleteAll();
  EXPECT_FALSE(store.HasKey("UserCash"));

  // Also leaves later tests with a store that has no file. Its Flush reports success because there
  // is nothing it would have to write.
  Preferences::Install(nullptr);
  EXPECT_NE(&Preferences::Store(), nullptr);
  EXPECT_TRUE(Preferences::Store().FilePath().empty()) << "an empty install falls back to memory only";
  EXPECT_TRUE(Preferences::Store().Flush());
}

// ---- The file ------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, ProgressFlushedByOneStoreIsReadExactlyByTheNext) {
  std::vector<std::pair<std::string, int32_t>> ints = {{"UserCash", 500},  {"totalLevels", 46}, {"TotalLevels", -1},
                                                       {"Min", INT32_MIN}, {"Max", INT32_MAX},  {"Z", 0}};
  std::vector<std::pair<std::string, float>> floats = {
      {"BusSpeed", 1.5f},
      {"Tenth", 0.1f},
      {"Third", 1.0f / 3.0f},
      {"MinusZero", -0.0f},
      {"Tiny", std::numeric_limits<float>::denorm_min()},
      {"Smallest", std::numeric_limits<float>::min()},
      {"Largest", std::numeric_limits<float>::max()},
      {"Lowest", std::numeric_limits<float>::lowest()},
      {"NextToOne", std::nextafter(1.0f, 2.0f)},
      {"Infinity", std::numeric_limits<float>::infinity()},
      {"MinusInfinity", -std::numeric_limits<float>::infinity()},
      {"NaN", std::numeric_limits<float>::quiet_NaN()},
  };
  // Random bit patterns reach the corners that hand-picked values miss.
  std::mt19937 random(1234);
  // Fills up the 12 hand-picked floats to 2000 with a fixed seed, so a failure can be repeated.
  // Patterns that are infinite or NaN are dropped, as those are covered by name above, and the
  // running index keeps the keys distinct.
  while (floats.size() < 2000) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (std::isfinite(value)) floats.emplace_back("Random" + std::to_string(floats.size()), value);
  }
  {
    PreferenceStore writer;
    EXPECT_EQ(writer.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kFirstRun);
    for (const auto& [key, value] : ints) writer.SetInt(key, value);
    for (const auto& [key, value] : floats) writer.SetFloat(key, value);
    ASSERT_TRUE(writer.Flush());
    EXPECT_FALSE(writer.IsDirty());
  }
  PreferenceStore reader;
  ASSERT_EQ(reader.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kLoaded);
  // The sum, 6 + 2000, holds because no key is in both lists; ints and floats share one set of
  // names.
  EXPECT_EQ(reader.Size(), ints.size() + floats.size());
  for (const auto& [key, value] : ints) EXPECT_EQ(reader.GetInt(key, 42), value) << key;
  for (const auto& [key, value] : floats) {
    const float read = reader.GetFloat(key, 42.0f);
    // A NaN only has to come back as some NaN. All other values must match bit for bit, which
    // includes the sign of zero and the smallest denormal.
    if (std::isnan(value))
      EXPECT_TRUE(std::isnan(read)) << key;
    else
      EXPECT_EQ(Bits(read), Bits(value)) << key << " " << value << " read back as " << read;
  }
  EXPECT_FALSE(reader.IsDirty());
  EXPECT_TRUE(DrainErrors().empty());

  // The file is plain JSON in the documented shape, short decimals where they are exact.
  const auto file = nlohmann::json::parse(*ReadBytes(PrefsPath()));
  EXPECT_EQ(file["format"], 1);
  EXPECT_EQ(file["ints"]["UserCash"], 500);
  EXPECT_EQ(file["floats"]["BusSpeed"], 1.5);
  // Widened to double, 0.1f would print as 0.10000000149011612. The file is expected to hold the
  // short decimal that still reads back as the same float.
  EXPECT_EQ(file["floats"]["Tenth"].dump(), "0.1");
}

TEST_F(PreferenceStoreTest, ReadsHandWrittenFilesOfTheRightShape) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::pair<std::string, int32_t>> ints;
    std::vector<std::pair<std::string, float>> floats;
  };
  // These files must all load without a complaint: unknown fields are skipped, missing sections
  // count as empty, and a whole number may stand for a float. Infinities are strings because JSON
  // has no number for them.
  const Case cases[] = {
      {"the documented example",
       R"({"format": 1, "ints": {"UserCash": 500}, "floats": {"BusSpeed": 1.5}})",
       {{"UserCash", 500}},
       {{"BusSpeed", 1.5f}}},
      {"unknown top-level fields",
       R"({"savedBy": {"version": [1, 2]}, "format": 1, "ints": {"A": -3}, "x": null})",
       {{"A", -3}},
       {}},
      {"no sections", R"({"format": 1})", {}, {}},
      {"a whole number as a float", R"({"format": 1, "floats": {"BusSpeed": 2}})", {}, {{"BusSpeed", 2.0f}}},
      {"infinities by name",
       R"({"format": 1, "floats": {"Up": "Infinity", "Down": "-Infinity"}})",
       {},
       {{"Up", std::numeric_limits<float>::infinity()}, {"Down", -std::numeric_limits<float>::infinity()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(PrefsPath(), c.text);
    PreferenceStore store;
    ASSERT_EQ(store.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kLoaded);
    EXPECT_EQ(store.Size(), c.ints.size() + c.floats.size());
    for (const auto& [key, value] : c.ints) EXPECT_EQ(store.GetInt(key, 42), value) << key;
    for (const auto& [key, value] : c.floats) EXPECT_EQ(store.GetFloat(key, 42.0f), value) << key;
    EXPECT_TRUE(DrainErrors().empty());
  }
}

TEST_F(PreferenceStoreTest, WritesOnlyOnFlushOrWhenTheAutosaveIntervalHasPassed) {
  PreferenceStore store;
  ASSERT_EQ(store.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kFirstRun);
  for (int step = 0; step < 500; ++step) store.SetFloat("BusSpeed", static_cast<float>(step));
  store.SetInt("UserCash", 100);
  EXPECT_FALSE(fs::exists(PrefsPath())) << "a set never writes";

  // Looks through a second store, so the answer comes from the disk and not from the first store's
  // memory. While there is no file it gives -1.
  auto cashOnDisk = [&] {
    PreferenceStore reader;
    reader.OpenFile(PrefsPath());
    return reader.GetInt("UserCash", -1);
  };
  // (unscaled clock, cash set before the tick, cash in the file after it); -1: no file yet.
  struct Step {
    double clock;
    std::optional<int32_t> setCash;
    int32_t savedCash;
  };
  // The interval is 3 seconds. It starts at 10.0, so 12.9 writes nothing and 13.0 does. The 200
  // set at 13.5 then waits for 16.0, while the 300 at 30.1 is written in the same tick because the
  // last write is more than 3 seconds back.
  const Step steps[] = {
      {10.0, std::nullopt, -1},                              // the first tick starts the interval
      {12.9, std::nullopt, -1},  {13.0, std::nullopt, 100},  // first autosave
      {13.5, 200, 100},          {15.9, std::nullopt, 100},
      {16.0, std::nullopt, 200}, {30.0, std::nullopt, 200},  // nothing changed: nothing to write
      {30.1, 300, 300},                                      // long after the last write, the next tick saves at once
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("clock " + std::to_string(s.clock));
    if (s.setCash) store.SetInt("UserCash", *s.setCash);
    store.Tick(s.clock);
    store.WaitForWrites();  // the autosave writes on the store's own thread
    EXPECT_EQ(cashOnDisk(), s.savedCash);
  }

  // A flush writes at once and restarts the interval from the latest tick.
  store.Tick(31.0);
  store.SetInt("UserCash", 400);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(cashOnDisk(), 400);
  store.SetInt("UserCash", 500);
  // Shows that the flush restarted the interval: counted from the autosave at 30.1 a save would be
  // due at 33.1, counted from the tick at 31.0 it is due at 34.0. At 33.9 the file must still hold
  // 400.
  store.Tick(33.9);
  store.WaitForWrites();
  EXPECT_EQ(cashOnDisk(), 400);
  store.Tick(34.0);
  store.WaitForWrites();
  EXPECT_EQ(cashOnDisk(), 500);
}

TEST_F(PreferenceStoreTest, InMemoryStoreNeverWrites) {
  EnvironmentVariable dataHome("XDG_DATA_HOME");
  // The data folder and the working directory both point to the empty test folder, so a file
  // written to either place would be noticed.
  dataHome.Set(dir_.Path().string());
  const fs::path before = fs::current_path();
  fs::current_path(dir_.Path());
  PreferenceStore store;
  store.SetInt("UserCash", 500);
  EXPECT_TRUE(store.Flush());
  store.Tick(0.0);
  // Far more than one interval after the first tick, so a store with a file would save here.
  store.Tick(100.0);
  // The working directory belongs to the whole process and is put back before the assertions.
  fs::current_path(before);
  EXPECT_TRUE(FolderEntries(dir_.Path()).empty());
  EXPECT_EQ(store.GetInt("UserCash"), 500);
}

TEST_F(PreferenceStoreTest, CorruptFileIsKeptAsideAndTheStoreStartsFromDefaults) {
  // Each of these makes the file unusable as a whole, not just an entry of it. The format must be
  // the integer 1, so 2, "1" and 1.0 are all refused. The first row states its length of 11
  // because its bytes include NULs.
  const std::pair<const char*, std::string> cases[] = {
      {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)},
      {"empty file", ""},
      {"cut short", R"({"format": 1, "ints": {"UserCash": 5)"},
      {"not an object", "[1, 2, 3]"},
      {"no format", R"({"ints": {"UserCash": 500}})"},
      {"newer format", R"({"format": 2, "ints": {"UserCash": 500}})"},
      {"format as text", R"({"format": "1"})"},
      {"format as a fraction", R"({"format": 1.0})"},
      {"format nested", R"({"format": [[1]]})"},
      {"text after the object", R"({"format": 1} {"format": 1})"},
  };
  const fs::path aside = dir_.Path() / "preferences.json.corrupt";
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // An older copy is already there in every round, which shows that the newest corrupt file
    // takes its place.
    WriteBytes(aside, "an older corrupt file");
    WriteBytes(PrefsPath(), bytes);
    PreferenceStore store;
    EXPECT_EQ(store.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kSetAside);
    EXPECT_EQ(ReadBytes(aside), bytes);
    const auto errors = DrainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(PrefsPath().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside.string()), std::string::npos) << errors[0];
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(store.GetInt("UserCash", 7), 7);

    store.SetInt("UserCash", 900);
    ASSERT_TRUE(store.Flush());
    // After the next save the path holds a sound file again, and opening it must neither log
    // anything nor touch the copy.
    PreferenceStore next;
    EXPECT_EQ(next.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kLoaded);
    EXPECT_EQ(next.GetInt("UserCash"), 900);
    EXPECT_EQ(ReadBytes(aside), bytes) << "the good write leaves the kept file alone";
    EXPECT_TRUE(DrainErrors().empty());
  }
}

// ---- Hostile and damaged files ----------------------------------------------------------

TEST_F(PreferenceStoreTest, OneBadEntryCostsOnlyThatEntry) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, int32_t>> ints;
    std::vector<std::pair<std::string, float>> floats;
    // How many error lines come before the closing one. A section that is not an object counts as
    // a single bad entry.
    size_t badEntries;
  };
  // The limits are tested one step outside: 2147483648 and -2147483649 do not fit an int32_t, and
  // 1e39 is above the largest float, about 3.4e38. In the last row the format comes after the
  // sections, so the order of the fields must not matter either.
  const Case cases[] = {
      {"int as text", R"({"format": 1, "ints": {"UserCash": "500", "totalLevels": 3}})", {{"totalLevels", 3}}, {}, 1},
      {"int with a fraction", R"({"format": 1, "ints": {"UserCash": 1.5, "Controls": 2}})", {{"Controls", 2}}, {}, 1},
      {"int too large",
       R"({"format": 1, "ints": {"UserCash": 2147483648, "Bus2Status": 1}})",
       {{"Bus2Status", 1}},
       {},
       1},
      {"int too small",
       R"({"format": 1, "ints": {"UserCash": -2147483649}, "floats": {"F": 1}})",
       {},
       {{"F", 1.0f}},
       1},
      {"float as other text", R"({"format": 1, "floats": {"BusSpeed": "fast", "X": 0.5}})", {}, {{"X", 0.5f}}, 1},
      {"float as bool", R"({"format": 1, "ints": {"A": 1}, "floats": {"BusSpeed": true}})", {{"A", 1}}, {}, 1},
      {"float as null", R"({"format": 1, "ints": {"A": 1}, "floats": {"BusSpeed": null}})", {{"A", 1}}, {}, 1},
      {"float beyond float range",
       R"({"format": 1, "ints": {"A": 1}, "floats": {"BusSpeed": 1e39}})",
       {{"A", 1}},
       {},
       1},
      {"one key twice: the first is kept",
       R"({"format": 1, "ints": {"K": 1}, "floats": {"K": 1.0}})",
       {{"K", 1}},
       {},
       1},
      {"ints not an object",
       R"({"format": 1, "ints": [500], "floats": {"BusSpeed": 1.5}})",
       {},
       {{"BusSpeed", 1.5f}},
       1},
      {"an entry nested", R"({"format": 1, "ints": {"A": {"x": [1, {"y": 2}]}, "B": 2}})", {{"B", 2}}, {}, 1},
      {"three bad among good ones",
       R"({"ints": {"UserCash": 700, "a": "1", "b": [], "totalLevels": 5}, "floats": {"c": "x", "BusSpeed": 2}, "format": 1})",
       {{"UserCash", 700}, {"totalLevels", 5}},
       {{"BusSpeed", 2.0f}},
       3},
  };
  const fs::path aside = dir_.Path() / "preferences.json.corrupt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a copy left by the case before could hide that the present one made none.
    fs::remove(aside);
    WriteBytes(PrefsPath(), c.text);
    PreferenceStore store;
    ASSERT_EQ(store.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kPartlyLoaded);
    EXPECT_EQ(store.Size(), c.ints.size() + c.floats.size());
    for (const auto& [key, value] : c.ints) EXPECT_EQ(store.GetInt(key, 42), value) << key;
    for (const auto& [key, value] : c.floats) EXPECT_EQ(store.GetFloat(key, 42.0f), value) << key;
    // One line per bad entry, then one that says where the untouched original is kept.
    const auto errors = DrainErrors();
    ASSERT_EQ(errors.size(), c.badEntries + 1);
    for (const std::string& error : errors) {
      EXPECT_NE(error.find(PrefsPath().string()), std::string::npos) << error;
      // Text from the file must not break a message into several log lines.
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_NE(errors.back().find(aside.string()), std::string::npos) << errors.back();
    EXPECT_EQ(ReadBytes(aside), c.text);
    EXPECT_EQ(ReadBytes(PrefsPath()), c.text) << "nothing is written before the next save";
    EXPECT_TRUE(store.IsDirty()) << "the next save writes the sound entries alone";

    ASSERT_TRUE(store.Flush());
    PreferenceStore next;
    // The save has written the sound entries only, so this time the file loads without a complaint
    // and the kept copy is the one place that still has the bad ones.
    EXPECT_EQ(next.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kLoaded);
    EXPECT_EQ(next.Size(), store.Size());
    EXPECT_EQ(ReadBytes(aside), c.text);
    EXPECT_TRUE(DrainErrors().empty());
  }

  // A file of countless bad entries names the first few, then counts the rest.
  std::string many = R"({"format": 1, "ints": {"UserCash": 1)";
  for (int i = 0; i < 5000; ++i) many += ", \"Bad" + std::to_string(i) + "\": \"x\"";
  WriteBytes(PrefsPath(), many + "}}");
  PreferenceStore store;
  ASSERT_EQ(store.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kPartlyLoaded);
  EXPECT_EQ(store.GetInt("UserCash"), 1);
  const auto errors = DrainErrors();
  // The number of lines is capped however bad the file is: kMaxReportedEntries entries by name,
  // then one line with the total of 5000.
  ASSERT_EQ(errors.size(), PreferenceStore::kMaxReportedEntries + 1);
  EXPECT_NE(errors.back().find("5000 bad entries"), std::string::npos) << errors.back();
}

TEST_F(PreferenceStoreTest, DeeplyNestedValuesNeitherCrashNorCostTheRest) {
  // At a million levels a parser, or a destructor, that calls itself once per level would run out
  // of stack.
  constexpr size_t kDepth = 1'000'000;
  const std::string arrays = std::string(kDepth, '[') + std::string(kDepth, ']');
  std::string objects;
  for (size_t i = 0; i < kDepth / 10; ++i) objects += R"({"a":)";
  objects += "1" + std::string(kDepth / 10, '}');
  struct Case {
    const char* name;
    std::string text;
    PreferenceStore::OpenResult result;
    int32_t cash;
  };
  // The damage depends on where the nesting sits: in the format it costs the file, in an entry
  // that entry alone, and in an unknown field nothing. The unclosed text is broken JSON and goes
  // aside as a whole. A cash of 7 is the default used below, meaning that nothing was loaded.
  const Case cases[] = {
      {"as the format", R"({"ints": {"UserCash": 5}, "format": )" + arrays + "}",
       PreferenceStore::OpenResult::kSetAside, 7},
      {"as an entry", R"({"format": 1, "ints": {"Deep": )" + arrays + R"(, "UserCash": 5}})",
       PreferenceStore::OpenResult::kPartlyLoaded, 5},
      {"objects as an entry", R"({"format": 1, "ints": {"Deep": )" + objects + R"(, "UserCash": 5}})",
       PreferenceStore::OpenResult::kPartlyLoaded, 5},
      {"in a field of its own", R"({"savedBy": )" + arrays + R"(, "format": 1, "ints": {"UserCash": 5}})",
       PreferenceStore::OpenResult::kLoaded, 5},
      {"unclosed", R"({"format": 1, "ints": {"UserCash": 5, "Deep": )" + std::string(kDepth, '['),
       PreferenceStore::OpenResult::kSetAside, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(PrefsPath(), c.text);
    PreferenceStore store;
    EXPECT_EQ(store.OpenFile(PrefsPath()), c.result);
    EXPECT_EQ(store.GetInt("UserCash", 7), c.cash);
    for (const std::string& error : DrainErrors()) EXPECT_LT(error.size(), 400u) << "a message quotes no nesting";
  }
}

TEST_F(PreferenceStoreTest, AFileOfManyKeysLoadsWhole) {
  // Far beyond any real progress (a few dozen keys): several megabytes of valid file.
  constexpr int kKeys = 200'000;
  std::string text = R"({"format": 1, "ints": {)";
  // Every key but the first is preceded by a comma, which keeps the text valid JSON.
  for (int i = 0; i < kKeys; ++i) text += (i ? ", \"Key" : "\"Key") + std::to_string(i) + "\": " + std::to_string(i);
  text += R"(}, "floats": {"BusSpeed": 1.5}})";
  WriteBytes(PrefsPath(), text);
  PreferenceStore store;
  ASSERT_EQ(store.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kLoaded);
  // One more than the int keys, for BusSpeed; after the save below it is two more, with UserCash.
  EXPECT_EQ(store.Size(), kKeys + 1u);
  // Samples every 997th key to keep the test quick. The last key is not among those and is checked
  // on its own.
  for (int i = 0; i < kKeys; i += 997) EXPECT_EQ(store.GetInt("Key" + std::to_string(i), -1), i);
  EXPECT_EQ(store.GetInt("Key" + std::to_string(kKeys - 1), -1), kKeys - 1);

  store.SetInt("UserCash", 1);
  ASSERT_TRUE(store.Flush());
  PreferenceStore next;
  ASSERT_EQ(next.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kLoaded);
  EXPECT_EQ(next.Size(), kKeys + 2u);
}

TEST_F(PreferenceStoreTest, AStopRequestEndsALongLoadAndTouchesNothing) {
  std::string text = R"({"format": 1, "ints": {)";
  for (int i = 0; i < 100'000; ++i) text += (i ? ", \"Key" : "\"Key") + std::to_string(i) + "\": " + std::to_string(i);
  text += "}}";
  WriteBytes(PrefsPath(), text);
  // Counts how often the load asks whether to stop. The third answer is yes, and with 100,000 keys
  // the file is long enough for the load to ask that often.
  int asked = 0;
  PreferenceStore store;
  // As a SIGTERM arriving while the file is read: the engine's quit flag turns true.
  EXPECT_EQ(store.OpenFile(PrefsPath(), [&] { return ++asked >= 3; }), PreferenceStore::OpenResult::kInMemory);
  EXPECT_EQ(asked, 3) << "the load asked again and again while it ran and stopped at once";
  // A stopped load leaves the store without a file to write to. The Flush below therefore succeeds
  // and writes nothing, although a value was set.
  EXPECT_TRUE(store.WritePath().empty());
  store.SetInt("UserCash", 5);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(ReadBytes(PrefsPath()), text) << "a stopped load never writes its part over the file";
  EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<fs::path>{PrefsPath()});
  EXPECT_TRUE(DrainErrors().empty()) << "stopping is no error";
}

TEST_F(PreferenceStoreTest, WritesReachTheTargetOfALinkAndKeepItsPermissions) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& dir)> arrange;  // returns the path given to the store
    fs::path target;                                       // relative to the test folder
  };
  const Case cases[] = {
      {"a plain file", [](const fs::path& dir) { return dir / "real" / "progress.json"; }, "real/progress.json"},
      {"an absolute link",
       [](const fs::path& dir) {
         fs::create_symlink(dir / "real" / "progress.json", dir / "home" / "preferences.json");
         return dir / "home" / "preferences.json";
       },
       "real/progress.json"},
      {"a relative link",
       [](const fs::path& dir) {
         // The target counts from the home folder in which the link stands, not from the test's
         // working directory.
         fs::create_symlink("../real/progress.json", dir / "home" / "preferences.json");
         return dir / "home" / "preferences.json";
       },
       "real/progress.json"},
      {"a link to a link",
       [](const fs::path& dir) {
         // A chain of two links through both folders: home/preferences.json leads to
         // real/middle.json, and that to progress.json beside it.
         fs::create_symlink("progress.json", dir / "real" / "middle.json");
         fs::create_symlink(dir / "real" / "middle.json", dir / "home" / "preferences.json");
         return dir / "home" / "preferences.json";
       },
       "real/progress.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directories(dir.Path() / "real");
    fs::create_directories(dir.Path() / "home");
    const fs::path target = dir.Path() / c.target;
    WriteBytes(target, R"({"format": 1, "ints": {"UserCash": 100}})");
    // Mode 0640. A save that puts a new file in the place of the old one has to carry these bits
    // over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path given = c.arrange(dir.Path());

    PreferenceStore store;
    ASSERT_EQ(store.OpenFile(given), PreferenceStore::OpenResult::kLoaded);
    EXPECT_EQ(store.WritePath(), FollowedLinks(given));
    for (int32_t cash : {200, 300}) {  // the second save must reach the target too
      store.SetInt("UserCash", cash);
      ASSERT_TRUE(store.Flush());
      PreferenceStore reader;
      // Reads through the real file and not the link, so a save that replaced the link with a file
      // of its own would be found out.
      reader.OpenFile(target);
      EXPECT_EQ(reader.GetInt("UserCash"), cash);
    }
    // The same demands on the background writer, which must also follow the link and keep the mode
    // checked below.
    store.SetInt("UserCash", 400);
    store.SaveInBackground();
    store.WaitForWrites();
    PreferenceStore reader;
    reader.OpenFile(given);
    EXPECT_EQ(reader.GetInt("UserCash"), 400);
    // For the plain file the given path is the target and must be no link; in the other cases the
    // link must have survived three saves.
    EXPECT_EQ(fs::is_symlink(given), given != target) << "the link stays a link";
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    for (const fs::path& folder : {dir.Path() / "real", dir.Path() / "home"}) {
      for (const fs::path& entry : FolderEntries(folder)) {
        EXPECT_EQ(entry.string().find(".tmp."), std::string::npos) << "a temporary file is left: " << entry;
      }
    }
    EXPECT_TRUE(DrainErrors().empty());
  }
}

TEST_F(PreferenceStoreTest, APathThatIsNoFileIsLeftAloneAndProgressStaysInMemory) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& prefs)> arrange;
    // Words the error must contain, so that the message names the right obstacle.
    const char* said;
  };
  const Case cases[] = {
      {"a folder with contents",
       [](const fs::path& prefs) {
         fs::create_directories(prefs / "album");
         WriteBytes(prefs / "album" / "photo.png", "precious");
       },
       "is a folder"},
      {"a named pipe", [](const fs::path& prefs) { ASSERT_EQ(mkfifo(prefs.c_str(), 0600), 0); },
       "is not a regular file"},
      {"a loop of links",
       [](const fs::path& prefs) {
         // Two links that point to each other, so following them never reaches a file.
         fs::create_symlink(prefs.filename().string() + ".b", prefs);
         fs::create_symlink(prefs.filename(), fs::path(prefs.string() + ".b"));
       },
       "loop of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path prefs = dir.Path() / "preferences.json";
    c.arrange(prefs);
    // The listing from before the store existed; the same listing at the end proves that no copy,
    // temporary file or progress file was made.
    const auto before = FolderEntries(dir.Path());
    PreferenceStore store;
    EXPECT_EQ(store.OpenFile(prefs), PreferenceStore::OpenResult::kInMemory);
    const auto errors = DrainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.said), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("memory"), std::string::npos) << errors[0];
    store.SetInt("UserCash", 900);
    EXPECT_EQ(store.GetInt("UserCash"), 900) << "the game plays on with its progress in memory";
    // With progress held in memory only, a flush has nothing to do and reports success. The calls
    // after it try the other ways to save, which must leave the folder alone as well.
    EXPECT_TRUE(store.Flush());
    store.SaveInBackground();
    store.Tick(0.0);
    store.Tick(100.0);
    store.WaitForWrites();
    EXPECT_EQ(FolderEntries(dir.Path()), before) << "nothing was moved, written or left behind";
    std::error_code ec;
    // The form with an error code is needed for the loop of links, where the other one would
    // throw.
    if (fs::is_directory(prefs, ec)) {
      EXPECT_EQ(ReadBytes(prefs / "album" / "photo.png"), "precious");
    }
    EXPECT_TRUE(DrainErrors().empty());
  }
}

TEST_F(PreferenceStoreTest, MailboxValuesAreHeldButAloneCauseNoSave) {
  PreferenceStore store;
  // Changes to such a key do not mark the store as unsaved. They are kept in memory and reach the
  // file only when another change causes a save.
  store.AddMailboxKey("BusSpeed");
  store.OpenFile(PrefsPath());
  for (int step = 0; step < 100; ++step) store.SetFloat("BusSpeed", static_cast<float>(step));
  EXPECT_FALSE(store.IsDirty());
  EXPECT_EQ(store.GetFloat("BusSpeed"), 99.0f) << "still readable at once";
  store.Tick(0.0);
  // Well past the interval, so an autosave would have come here had the 100 sets counted as
  // changes.
  store.Tick(10.0);
  store.WaitForWrites();
  EXPECT_FALSE(fs::exists(PrefsPath()));

  store.SetInt("UserCash", 5);  // real progress: the save carries the mailbox value along
  ASSERT_TRUE(store.Flush());
  PreferenceStore reader;
  reader.OpenFile(PrefsPath());
  EXPECT_EQ(reader.GetFloat("BusSpeed"), 99.0f);
  store.SetFloat("BusSpeed", 1.0f);
  EXPECT_FALSE(store.IsDirty());
}

TEST_F(PreferenceStoreTest, ABackgroundWriteSavesItsSnapshotAndTheStoreWaitsForIt) {
  {
    PreferenceStore store;
    store.OpenFile(PrefsPath());
    store.SetInt("UserCash", 100);
    store.SaveInBackground();
    // The flag is cleared as soon as the snapshot is handed over, not when it has reached the
    // disk.
    EXPECT_FALSE(store.IsDirty());
    store.SetInt("UserCash", 200);  // after the snapshot: not in this write
    EXPECT_TRUE(store.IsDirty());
  }  // going away waits for the write in flight
  // The file must hold 100: going away finishes the write already handed over but does not save
  // the 200 set afterwards. Whoever needs the latest values on disk has to flush first.
  PreferenceStore reader;
  ASSERT_EQ(reader.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kLoaded);
  EXPECT_EQ(reader.GetInt("UserCash"), 100);
  EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<fs::path>{PrefsPath()});

  // Many saves asked for at once are written one after the other; the last one wins.
  PreferenceStore store;
  store.OpenFile(PrefsPath());
  // Each round hands over its own snapshot, so a write that overtook a later one would leave a
  // number below 200.
  for (int32_t cash = 1; cash <= 200; ++cash) {
    store.SetInt("UserCash", cash);
    store.SaveInBackground();
  }
  store.WaitForWrites();
  PreferenceStore last;
  last.OpenFile(PrefsPath());
  EXPECT_EQ(last.GetInt("UserCash"), 200);
  EXPECT_TRUE(DrainErrors().empty());
}

// Makes writes beyond a few bytes fail as on a full disk; that stops root too.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered, so Lift can raise it again without special rights. SIGXFSZ is
  // ignored first, because by default it would end the process; ignored, it lets the write fail
  // with "File too large". Both settings hold for the whole process, the store's writer thread
  // included.
  void Apply() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit tiny = saved_;
    tiny.rlim_cur = 16;
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    applied_ = true;
  }
  void Lift() {
    // Does nothing unless the limit is in force, so a test may lift it early and the destructor
    // can still call this.
    if (!applied_) return;
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
    applied_ = false;
  }
  ~FileSizeLimit() { Lift(); }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_ = SIG_DFL;
  bool applied_ = false;
};

TEST_F(PreferenceStoreTest, FailedWriteLogsKeepsTheLastGoodFileAndRetries) {
  FileSizeLimit sizeLimit;
  struct Case {
    const char* name;
    fs::path relativePath;
    std::function<void(const fs::path& prefs)> block;
    std::function<void(const fs::path& prefs)> unblock;
    // The system's own wording for the failure, expected somewhere in the logged message.
    const char* reason;
  };
  const Case cases[] = {
      {"a folder on the way is a file", "saves/preferences.json",
       [](const fs::path& prefs) {
         // The saves folder was not there when the store was opened, so the first flush had to
         // create it. A file now stands in its place; once that is removed, the retry has to
         // create the folder again.
         fs::remove_all(prefs.parent_path());
         WriteBytes(prefs.parent_path(), "not a folder");
       },
       [](const fs::path& prefs) { fs::remove(prefs.parent_path()); }, "Not a directory"},
      {"a folder where the file goes", "preferences.json",
       [](const fs::path& prefs) {
         fs::remove(prefs);
         fs::create_directories(prefs / "inside");
       },
       [](const fs::path& prefs) { fs::remove_all(prefs); }, "Is a directory"},
      {"disk full", "preferences.json", [&](const fs::path&) { sizeLimit.Apply(); },
       [&](const fs::path&) { sizeLimit.Lift(); }, "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path prefs = dir.Path() / c.relativePath;
    PreferenceStore store;
    store.OpenFile(prefs);
    store.SetInt("UserCash", 100);
    ASSERT_TRUE(store.Flush());
    const auto goodBytes = ReadBytes(prefs);
    // Sets the clock for what follows. The failed flush counts from this tick, so 52.9 is too
    // early and 53.0 tries again and fails. That attempt restarts the wait: 55.9 is too early and
    // 56.0 succeeds.
    store.Tick(50.0);

    c.block(prefs);
    store.SetInt("UserCash", 200);
    store.SetFloat("BusSpeed", 12.5f);
    EXPECT_FALSE(store.Flush());
    const auto errors = DrainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(prefs.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_TRUE(store.IsDirty());
    // Holds only when the disk is full; in the other two cases the obstacle has taken the place of
    // the good file or of its folder.
    if (goodBytes && fs::is_regular_file(prefs)) {
      EXPECT_EQ(ReadBytes(prefs), goodBytes);
    }
    // A failed attempt waits out the interval like any other, so a broken disk is not hit every
    // frame; the same failure again is not logged again.
    store.Tick(52.9);
    store.WaitForWrites();
    EXPECT_TRUE(DrainErrors().empty());
    store.Tick(53.0);
    store.WaitForWrites();
    EXPECT_TRUE(DrainErrors().empty());
    EXPECT_TRUE(store.IsDirty());

    c.unblock(prefs);
    store.Tick(55.9);
    store.WaitForWrites();
    EXPECT_TRUE(store.IsDirty());
    store.Tick(56.0);
    store.WaitForWrites();
    EXPECT_FALSE(store.IsDirty()) << "the autosave retries once the obstacle is gone";
    EXPECT_TRUE(DrainErrors().empty());
    EXPECT_EQ(FolderEntries(prefs.parent_path()), std::vector<fs::path>{prefs}) << "no temporary file is left";
    PreferenceStore next;
    ASSERT_EQ(next.OpenFile(prefs), PreferenceStore::OpenResult::kLoaded);
    EXPECT_EQ(next.GetInt("UserCash"), 200);
    EXPECT_EQ(next.GetFloat("BusSpeed"), 12.5f);
  }
}

// A write that fails on the writer thread (the autosave, a scene change) is tried again with
// no further change by the player: by the next autosave, or at quit, which says so when even
// that last write fails.
TEST_F(PreferenceStoreTest, AFailedBackgroundWriteIsTriedAgainUntilOneSucceeds) {
  // What follows the failed write: another autosave with room on the disk, quitting with room, or
  // quitting while the disk is still full.
  enum class Then { kAutosave, kQuit, kQuitStillFull };
  for (Then then : {Then::kAutosave, Then::kQuit, Then::kQuitStillFull}) {
    SCOPED_TRACE(static_cast<int>(then));
    FileSizeLimit sizeLimit;
    TempDir dir;
    const fs::path prefs = dir.Path() / "preferences.json";
    PreferenceStore store;
    store.OpenFile(prefs);
    store.SetInt("UserCash", 100);
    ASSERT_TRUE(store.Flush());
    // Starts the interval, so the autosave is due at 13.0. The tick at 14.0 is only one second
    // after the failed attempt and the one at 16.0 a full interval.
    store.Tick(10.0);

    sizeLimit.Apply();               // a full disk
    store.SetInt("UserCash", 2600);  // a level won
    store.Tick(13.0);                // the autosave, on the writer thread
    store.WaitForWrites();
    ASSERT_EQ(DrainErrors().size(), 1u);
    EXPECT_TRUE(store.IsDirty()) << "the failed write is marked for another try";
    store.Tick(14.0);
    store.WaitForWrites();

    bool written = false;
    if (then == Then::kAutosave) {
      sizeLimit.Lift();
      store.Tick(16.0);
      store.WaitForWrites();
      EXPECT_FALSE(store.IsDirty());
      written = true;
    } else {
      if (then == Then::kQuit) sizeLimit.Lift();
      // Tries once more without waiting for the interval and tells whether the progress reached
      // the disk. If not, it logs the loss even though the same failure was already reported.
      written = store.FlushAtExit();
      EXPECT_EQ(written, then == Then::kQuit);
      sizeLimit.Lift();
    }
    const auto errors = DrainErrors();
    if (then == Then::kQuitStillFull) {
      ASSERT_EQ(errors.size(), 1u) << "quitting says what is lost, though the error was said before";
      EXPECT_NE(errors[0].find("could not be saved"), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty());
    }
    PreferenceStore next;
    ASSERT_EQ(next.OpenFile(prefs), PreferenceStore::OpenResult::kLoaded);
    // A failed save leaves the last good file, so the player falls back to 100 and not to nothing.
    EXPECT_EQ(next.GetInt("UserCash"), written ? 2600 : 100);
  }
}

TEST_F(PreferenceStoreTest, ASaveErrorIsLoggedOnceUntilItChangesOrSucceeds) {
  FileSizeLimit sizeLimit;
  PreferenceStore store;
  store.OpenFile(PrefsPath());
  int32_t cash = 0;
  // Raises the number each time, so every call has a real change to write and cannot succeed by
  // having nothing to do.
  auto save = [&] {
    store.SetInt("UserCash", ++cash);
    return store.Flush();
  };
  // Unlike DrainErrors this keeps lines of every level, so a test can demand complete silence and
  // can also see the recovery message, whatever its level.
  auto drain = [] {
    std::vector<std::string> lines;
    for (const LogLine& line : Log::Drain()) lines.push_back(line.text);
    return lines;
  };
  ASSERT_TRUE(save());
  sizeLimit.Apply();  // a full disk
  EXPECT_FALSE(save());
  const auto first = DrainErrors();
  ASSERT_EQ(first.size(), 1u);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(save());
  EXPECT_TRUE(drain().empty()) << "the same failure again says nothing new";

  // The size limit goes first, so that the folder put in the file's place is the only obstacle and
  // the reason truly changes.
  sizeLimit.Lift();
  fs::remove(PrefsPath());
  fs::create_directories(PrefsPath() / "inside");  // a different failure
  EXPECT_FALSE(save());
  const auto second = DrainErrors();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first[0]);
  EXPECT_NE(second[0].find("Is a directory"), std::string::npos) << second[0];

  fs::remove_all(PrefsPath());
  EXPECT_TRUE(save());
  const auto recovered = drain();
  ASSERT_EQ(recovered.size(), 1u) << "the recovery is said once";
  EXPECT_NE(recovered[0].find("again"), std::string::npos) << recovered[0];
  EXPECT_TRUE(save());
  EXPECT_TRUE(drain().empty());

  sizeLimit.Apply();
  EXPECT_FALSE(save());
  EXPECT_EQ(DrainErrors(), first) << "after a success the failure is news again";
}

TEST_F(PreferenceStoreTest, BadEntriesWithNoRoomForACopyLeaveTheFileAsItIs) {
  const std::string text = R"({"format": 1, "ints": {"UserCash": 700, "Bad": "x"}})";
  WriteBytes(PrefsPath(), text);
  // Opening a file with bad entries includes keeping a copy of it. With 16 bytes as the limit that
  // copy fails, and the store then gives up saving rather than lose the bad entry for good.
  FileSizeLimit sizeLimit;
  sizeLimit.Apply();  // the copy beside it cannot be written
  PreferenceStore store;
  EXPECT_EQ(store.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kInMemory);
  sizeLimit.Lift();
  EXPECT_EQ(store.GetInt("UserCash"), 700) << "the sound entries still play";
  const auto errors = DrainErrors();
  // The first line is for the bad entry, the second for the copy that failed.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("couldn't keep a copy"), std::string::npos) << errors[1];
  store.SetInt("UserCash", 800);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(ReadBytes(PrefsPath()), text) << "without a copy, the only record of the bad entry is not replaced";
  // No half-written copy is left beside the file either.
  EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<fs::path>{PrefsPath()});
}

// ---- Crash safety --------------------------------------------------------------------------

// The writer side of KilledWriterNeverLeavesABrokenFile: reports its starting counter, then
// raises and flushes it as fast as it can, reporting every value whose Flush returned.
[[noreturn]] void RunCounterWriter(const fs::path& prefs, int reportFd) {
  alarm(10);  // never outlives a parent that died
  PreferenceStore store;
  store.OpenFile(prefs);
  // The first number sent is the counter found in the file, or -1 if there is none, so the parent
  // can check where this writer starts. Failures leave through _exit, which skips the exit
  // handlers and buffers copied from the parent.
  int32_t counter = store.GetInt("Counter", -1);
  if (write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(1);
  for (;;) {
    ++counter;
    store.SetInt("Counter", counter);
    // Always half the counter, so a file that mixes two saves would show.
    store.SetFloat("BusSpeed", static_cast<float>(counter) * 0.5f);
    // A number is sent only after its flush has succeeded. A kill between the two leaves the file
    // one ahead of the last report, which the parent allows for.
    if (store.Flush() && write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(1);
  }
}

// Kills a forked child at the latest when the test leaves, so a failed assertion leaves no writer running.
class ChildKiller {
 public:
  explicit ChildKiller(pid_t pid) : pid_(pid) {}
  ~ChildKiller() {
    if (pid_ > 0) KillAndWait();
  }
  /// The child's wait status.
  int KillAndWait() {
    // Call this once at most. Afterwards pid_ is -1, which tells the destructor that nothing is
    // left to do; passed to kill, -1 would signal every process the user may signal. The waitpid
    // also clears away the dead child.
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
};

TEST_F(PreferenceStoreTest, KilledWriterNeverLeavesABrokenFile) {
  constexpr int kFillerKeys = 60;  // a file of a few kilobytes, so writing it takes time
  {
    PreferenceStore seed;
    seed.OpenFile(PrefsPath());
    seed.SetInt("Counter", 0);
    for (int i = 0; i < kFillerKeys; ++i) seed.SetInt("Filler" + std::to_string(i) + std::string(40, 'x'), i);
    ASSERT_TRUE(seed.Flush());
  }
  // Each round lets the writer finish 0 to 2 saves, then kills it a few milliseconds later: so
  // the kills land all over the write, however fast or slow this disk syncs.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> savesBeforeKill(0, 2);
  std::uniform_int_distribution<int> delayMicros(0, 3000);
  const auto start = std::chrono::steady_clock::now();
  // The counter in the file after the last round, 0 from the seed at first. Every new writer must
  // start from exactly this number, which shows that it read the whole state left by the kill.
  int32_t previous = 0;
  int rounds = 0;
  // At least kMinimumRounds kills, however slow a loaded machine makes each one; beyond that,
  // more while the time lasts.
  constexpr int kMinimumRounds = 20;
  const auto moreRounds = [&] {
    // At least 20 rounds whatever they take, then more until 3 seconds have passed or 200 rounds
    // are done.
    return rounds < kMinimumRounds ||
           (rounds < 200 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3));
  };
  for (; moreRounds(); ++rounds) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(report[0]);
      // Does not return, so the child never goes on into the parent's part of the loop.
      RunCounterWriter(PrefsPath(), report[1]);
    }
    // The parent has to give up its writing end: while any copy of it is open, the loop that
    // empties the pipe after the kill would wait for ever instead of reaching the end.
    close(report[1]);
    ChildKiller killer{child};
    // Neither a number a writer can start with nor the -1 for a missing counter.
    int32_t started = -2;
    ASSERT_EQ(read(report[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    ASSERT_EQ(started, previous);
    int32_t acknowledged = previous;
    for (int saves = savesBeforeKill(random); saves > 0; --saves) {
      // Each read waits for the next report, so the kill cannot come before that many saves are
      // done.
      ASSERT_EQ(read(report[0], &acknowledged, sizeof acknowledged), static_cast<ssize_t>(sizeof acknowledged));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    const int status = killer.KillAndWait();
    // The writer may have reported more saves before it died. They are still in the pipe and are
    // read to the end, so that acknowledged is the last value it could vouch for.
    for (int32_t value = 0; read(report[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value);) {
      acknowledged = value;
    }
    close(report[0]);
    // Rules out a writer that ended through its alarm or through _exit, where the round would
    // prove nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";

    SCOPED_TRACE("round " + std::to_string(rounds));
    PreferenceStore reader;
    ASSERT_EQ(reader.OpenFile(PrefsPath()), PreferenceStore::OpenResult::kLoaded);
    ASSERT_TRUE(DrainErrors().empty());
    const int32_t counter = reader.GetInt("Counter", -1);
    // Every flushed value is in the file; at most the one write in flight went further.
    ASSERT_GE(counter, acknowledged);
    ASSERT_LE(counter, acknowledged + 1);
    ASSERT_EQ(reader.GetFloat("BusSpeed"), static_cast<float>(counter) * 0.5f);
    // The 60 fillers, the counter and BusSpeed.
    ASSERT_EQ(reader.Size(), kFillerKeys + 2u);
    ASSERT_EQ(FolderEntries(dir_.Path()), std::vector<fs::path>{PrefsPath()}) << "a killed write's leftovers stay";
    // Takes the number from the file rather than the last report, since a save may have been
    // completed without being reported.
    previous = counter;
  }
}

// ---- Where the file lives ------------------------------------------------------------------

TEST_F(PreferenceStoreTest, DefaultPathFollowsTheXdgDataFolder) {
  EnvironmentVariable dataHome("XDG_DATA_HOME");
  EnvironmentVariable home("HOME");
  struct Case {
    std::optional<std::string> dataHome;
    std::string expected;
  };
  // Only an absolute XDG_DATA_HOME is used. When it is unset, empty or relative, the path is built
  // from HOME with .local/share.
  const Case cases[] = {
      {"/srv/data", "/srv/data/coachline/preferences.json"},
      {std::nullopt, "/home/player/.local/share/coachline/preferences.json"},
      {"", "/home/player/.local/share/coachline/preferences.json"},
      {"relative/data", "/home/player/.local/share/coachline/preferences.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataHome.value_or("(unset)"));
    // Fixed in every case, so the expected paths do not depend on who runs the test.
    home.Set("/home/player");
    dataHome.Set(c.dataHome);
    EXPECT_EQ(PreferenceStore::DefaultPath(), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace engine
