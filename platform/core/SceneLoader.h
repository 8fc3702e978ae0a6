#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Scene.h"

namespace engine {

/// The outcome of a load: the scene, or the message of what was wrong.
struct SceneLoadResult {
  std::unique_ptr<Scene> scene;
  std::string error;
  explicit operator bool() const { return scene != nullptr; }
};

/// Builds scenes from their JSON files.
///
/// A scene file: {"name": ..., "objects": [object ...]}. An object:
///   {"name": "Cars", "tag": "Cars", "active": true, "position": [x, y, z], "rotation": [x, y, z]
///    (Euler degrees), "scale": [x, y, z], "components": [{"type": "Class", field: value ...}],
///    "children": [object ...]}
/// or a prefab instance: {"prefab": "Bus01", "name": ..., "position": ..., "overrides":
///   {"child/path": {"active": false, "Class": {field: value}}}}, the prefab read from
///   prefabs/<name>.json under the assets folder ("" in overrides is the prefab root).
/// References are strings: "A/B" walks names from the roots of the file they are written in
/// (for a prefab, from the prefab's root object, "." being the root itself), and "#Name" is
/// the first object of that name anywhere in the scene.
class SceneLoader {
 public:
  /// Limits no real scene comes near (the largest has about 3000 objects, nested six
  /// deep); a file beyond one fails to load with the usual error naming file, object and field,
  /// instead of exhausting the stack or the memory.
  static constexpr int kMaxHierarchyDepth = 64;  // objects inside objects, prefabs included
  static constexpr int kMaxObjects = 100000;     // objects in one scene, prefab instances expanded
  static constexpr int kMaxValueDepth = 16;      // arrays and objects inside one field's value
  static constexpr int kMaxPrefabNesting = 16;   // prefab instances inside prefab instances

  explicit SceneLoader(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

  /// Reads and builds the scene in `file`. Nothing is awake yet: the engine activates it.
  /// On error the message names the file, the object and the field.
  SceneLoadResult Load(const std::filesystem::path& file, std::string name, int buildIndex) const;
  /// Builds a scene from the text of a scene file; `file` only names it in errors.
  SceneLoadResult LoadText(std::string_view text, const std::filesystem::path& file, std::string name,
                           int buildIndex) const;
  /// Builds one instance of prefab `prefab` as the only root of a new, unnamed scene, for the
  /// engine to move where it is wanted (Engine::Instantiate). Same limits and errors as Load.
  SceneLoadResult LoadPrefab(const std::string& prefab) const;

 private:
  std::filesystem::path assetsDir_;
};

}  // namespace engine
