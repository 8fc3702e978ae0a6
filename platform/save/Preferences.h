#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore;

/// The game's key-value store of saved progress and per-frame mailbox values.
/// Keys are compared exactly (case included). Every call is an in-memory operation;
/// the installed PreferenceStore makes the values durable on its own schedule.
class Preferences {
 public:
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
  static void DeleteAll();

  /// The store behind the static calls. Never null: an in-memory store exists from the start.
  static PreferenceStore& Store();
  /// Replaces the store (the engine installs the file-backed one at start-up).
  static void Install(std::unique_ptr<PreferenceStore> store);
};

}  // namespace engine
