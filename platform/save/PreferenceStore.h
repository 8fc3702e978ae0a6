#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// Saved progress and per-frame mailbox values: int32 and float values under exact,
/// case-sensitive string keys. Every get and set works on memory only; a store bound to a
/// file writes it whole and atomically when Flush or Tick says so, never on a set.
/// Not thread-safe: the main loop owns it.
class PreferenceStore {
 public:
  /// Least time between two automatic writes by Tick, in unscaled seconds.
  static constexpr double kAutosaveInterval = 3.0;
  /// The version written to the file's "format" field; other versions are not read.
  static constexpr int kFormat = 1;

  /// What OpenFile found.
  enum class OpenResult {
    kFirstRun,  ///< no file yet: the store is empty
    kLoaded,    ///< the file's values are in the store
    kSetAside,  ///< the file was unreadable or corrupt: moved to `<name>.corrupt`, the store is empty
  };

  /// An in-memory store, bound to no file: Flush and Tick do nothing.
  PreferenceStore() = default;
  /// Does not write: the owner calls Flush first when the values must last.
  ~PreferenceStore() = default;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// Where the game keeps its progress: `$XDG_DATA_HOME/coachline/preferences.json` when
  /// XDG_DATA_HOME is set to an absolute path, else `$HOME/.local/share/coachline/preferences.json`
  /// (the passwd entry's home when HOME is unset). Nothing is created.
  static std::filesystem::path DefaultPath();

  /// Binds the store to `path` and replaces its values with the file's. Temporary files left
  /// by a writer that died are removed. A missing file is a first run; an unreadable or corrupt
  /// one is moved aside (replacing an older `.corrupt`), logged as one error, and the store
  /// starts empty, so every get returns its default.
  OpenResult OpenFile(std::filesystem::path path);
  /// The bound file; empty for an in-memory store.
  const std::filesystem::path& FilePath() const { return path_; }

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

  /// True when the store holds values that the file does not have yet.
  bool IsDirty() const { return dirty_; }
  /// Writes the file now when dirty. False when the write failed: one error is logged, the
  /// previous file is left as it was, and the store stays dirty so a later call retries.
  /// True when the file is up to date and for an in-memory store.
  bool Flush();
  /// Called every frame with the engine's unscaled clock (seconds, never decreasing): writes
  /// when dirty and at least kAutosaveInterval has passed since the last write attempt (or,
  /// before any, since the first Tick).
  void Tick(double unscaledSeconds);

  /// Called after every successful write of the file (the web build copies the file system to
  /// IndexedDB there). Empty by default.
  std::function<void()> onWritten;

 private:
  // Hashes std::string and std::string_view alike, so lookups by view need no string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  using Entry = std::variant<int32_t, float>;
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  template <typename T>
  void Set(std::string_view key, T value);
  bool Write();
  void Load();

  Map values_;
  std::filesystem::path path_;
  bool dirty_ = false;
  std::optional<double> lastTick_;
  std::optional<double> lastAttempt_;
};

}  // namespace engine
