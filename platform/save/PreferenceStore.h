#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// Saved progress and per-frame mailbox values: int32 and float values under exact,
/// case-sensitive string keys. Every get and set works on memory only; a store bound to a
/// file writes it whole and atomically when Flush, SaveInBackground or Tick says so, never on
/// a set. Background writes run on a worker thread of the store from a snapshot taken by the
/// calling thread, one at a time. Not thread-safe otherwise: the main loop owns it.
class PreferenceStore {
 public:
  /// Least time between two automatic writes by Tick, in unscaled seconds.
  static constexpr double kAutosaveInterval = 3.0;
  /// The version written to the file's "format" field; other versions are not read.
  static constexpr int kFormat = 1;
  /// Bad entries of a file named one line each; the rest are only counted.
  static constexpr size_t kMaxReportedEntries = 20;

  /// What OpenFile found.
  enum class OpenResult {
    kFirstRun,      ///< no file yet: the store is empty
    kLoaded,        ///< the file's values are in the store
    kPartlyLoaded,  ///< the sound entries are in the store, each bad one was logged, and the file
                    ///< is copied untouched to `<name>.corrupt`; the next write leaves out the bad ones
    kSetAside,      ///< the file was corrupt as a whole: moved to `<name>.corrupt`, the store is empty
    kInMemory,      ///< the path cannot be read as a file (a folder, a device, no permission) or the
                    ///< load was stopped: nothing on disk is touched and the store writes nothing
  };

  /// An in-memory store, bound to no file: Flush and Tick do nothing.
  PreferenceStore();
  /// Waits for a background write in flight; does not write itself: the owner calls Flush first
  /// when the values must last.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// Where the game keeps its progress: `$XDG_DATA_HOME/coachline/preferences.json` when
  /// XDG_DATA_HOME is set to an absolute path, else `$HOME/.local/share/coachline/preferences.json`
  /// (the passwd entry's home when HOME is unset). Nothing is created.
  static std::filesystem::path DefaultPath();

  /// Binds the store to `path` and replaces its values with the file's. A symbolic link is
  /// followed once, here: later writes replace the link's target, in the target's folder.
  /// Temporary files left by a writer that died are removed. A missing file is a first run;
  /// see OpenResult for the rest. Loading takes time linear in the file's size; `shouldStop` is
  /// asked now and then while it runs and, once it says true, the load ends with kInMemory.
  OpenResult OpenFile(std::filesystem::path path, const std::function<bool()>& shouldStop = {});
  /// Replaces the store's values with what the text of a progress file holds, read as OpenFile
  /// reads a file, but binds no file and logs nothing (tools and the fuzz target use it):
  /// kLoaded, kPartlyLoaded (the sound entries are in) or kSetAside (the store is left empty).
  OpenResult LoadText(const std::string& text);
  /// The text a write puts in the file now.
  std::string ToText() const;
  /// The path given to OpenFile; empty for an in-memory store.
  const std::filesystem::path& FilePath() const { return path_; }
  /// The file that writes replace (the link's target when FilePath is a link); empty when the
  /// store writes nothing.
  const std::filesystem::path& WritePath() const { return target_; }

  /// The int under `key`; `defaultValue` when the key is missing or holds a float.
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  /// The float under `key`; `defaultValue` when the key is missing or holds an int.
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// The value as JSON: a number, "NaN", "Infinity" or "-Infinity" for a float that has no
  /// JSON number, null when the key is missing.
  nlohmann::json GetJson(std::string_view key) const;
  /// Stores an int, replacing any value under `key` (a float too). Allocates only for a new key.
  void SetInt(std::string_view key, int32_t value);
  /// Stores a float, replacing any value under `key` (an int too). Allocates only for a new key.
  void SetFloat(std::string_view key, float value);
  /// True when `key` holds a value of either type.
  bool HasKey(std::string_view key) const;
  /// Removes every key; the file loses them at the next write.
  void DeleteAll();
  /// Number of keys held.
  size_t Size() const { return values_.size(); }

  /// Makes `key` a mailbox: its value is held and written with the rest, but changing it does
  /// not by itself make the store dirty (values published every physics step).
  void AddMailboxKey(std::string_view key);

  /// True when the store holds values that the file does not have yet (a write in flight counts
  /// as done until it reports a failure).
  bool IsDirty() const { return dirty_; }
  /// Writes the file now, on the calling thread, when dirty (after a background write in flight
  /// has finished). False when the write failed: the error is logged (once while it stays the
  /// same), the previous file is left as it was, and the store stays dirty so a later call
  /// retries. True when the file is up to date and for an in-memory store.
  bool Flush();
  /// Starts a write on the worker when dirty and returns at once (a scene change saves so).
  void SaveInBackground();
  /// Blocks until no background write is queued or running, and reports its outcome.
  void WaitForWrites();
  /// Called every frame with the engine's unscaled clock (seconds, never decreasing): reports
  /// finished background writes, and starts one when dirty and at least kAutosaveInterval has
  /// passed since the last write attempt (or, before any, since the first Tick).
  void Tick(double unscaledSeconds);

  /// Called on the owner's thread after every successful write of the file, a background one
  /// once Tick, Flush or the next save has collected it (the web build copies its file system
  /// to IndexedDB there). Empty by default.
  std::function<void()> onWritten;

 private:
  // Hashes std::string and std::string_view alike, so lookups by view need no string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  using Entry = std::variant<int32_t, float>;
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
  class Writer;

  template <typename T>
  void Set(std::string_view key, T value);
  void CollectFinishedWrites();
  void Report(const std::optional<std::string>& error);

  Map values_;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> mailboxKeys_;
  std::filesystem::path path_;
  std::filesystem::path target_;
  bool dirty_ = false;
  std::optional<double> lastTick_;
  std::optional<double> lastAttempt_;
  // The error of the last failed write while it keeps failing the same way.
  std::optional<std::string> lastError_;
  std::unique_ptr<Writer> writer_;
};

/// Replaces `target` with `bytes` as the progress file is written: a temporary file in the same
/// folder (created when missing), synced, renamed over the old one, then the folder synced, so a
/// crash leaves the old file or the new one whole. Returns the reason when it failed.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace engine
