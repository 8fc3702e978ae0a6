/*
 * Turns a scene's JSON and the prefabs it names into a Scene whose objects are built but not
 * awake. Load reads the file and passes its text to LoadText; LoadText and LoadPrefab each run a
 * SceneBuilder over a parsed root. The builder works in two passes: it walks the entries, creating
 * objects and components and queuing component fields, then sets the queued fields once references
 * can be resolved. Errors in the builder are thrown and abandon the build; the public methods turn
 * them into a message, so a caller gets a complete scene or none.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/core/FileRead.h"
#include "platform/core/Reflection.h"

namespace engine {
namespace {

/// Where references in one file resolve: a scene's roots, or a prefab instance's root.
struct FileContext {
  std::string file;
  Scene* scene = nullptr;
  GameObject* prefabRoot = nullptr;  // null for the scene file itself
};

/// A field value waiting for every object to exist. The value stays in its parsed file (the
/// scene's or a cached prefab's), which outlives the build.
struct PendingField {
  Component* component;
  std::string field;
  const Json* value;
  // The file that wrote the value, which decides where its references are looked up; for an
  // override that is not the prefab's own file.
  const FileContext* context;
};

/// Depth of arrays and objects in `value` (0 for a scalar), counted without recursion and
/// given up once past `limit`.
int NestingDepth(const Json& value, int limit) {
  // For [[1, 2], 3] the outer array counts 1, the inner one 2 and the numbers nothing, so the
  // result is 2. Once past the limit the result is limit + 1, however deep the value really goes.
  int deepest = 0;
  std::vector<std::pair<const Json*, int>> stack{{&value, 0}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (!node->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    if (deepest > limit) return deepest;
    for (const Json& child : *node) stack.push_back({&child, depth + 1});
  }
  return deepest;
}

// Carries a message that already names the file, so the catch blocks pass it on as it is, while a
// Json::exception still gets a prefix there.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Resolver : public RefResolver {
 public:
  Resolver(const FileContext& context, GameObject* self) : context_(context), self_(self) {}

  GameObject* Resolve(const std::string& ref, std::string& error) override {
    GameObject* found = nullptr;
    if (ref == ".") {
      found = self_;
    } else if (!ref.empty() && ref[0] == '#') {
      // Searches the entire scene even for a reference written in a prefab: when two instances
      // each hold an object of that name, both get the first one in scene order.
      found = context_.scene->FindByName(std::string_view(ref).substr(1), true);
    } else if (context_.prefabRoot != nullptr) {
      Transform* t = context_.prefabRoot->GetTransform().Find(ref);
      found = t ? &t->GetGameObject() : nullptr;
    } else {
      found = context_.scene->FindPath(ref);
    }
    if (found == nullptr) error = "no object '" + ref + "'";
    return found;
  }

 private:
  const FileContext& context_;
  GameObject* self_;
};

}  // namespace

/// Builds one scene's objects from its file and the prefabs it uses.
class SceneBuilder {
 public:
  SceneBuilder(const std::filesystem::path& assetsDir, Scene& scene) : assetsDir_(assetsDir), scene_(scene) {}

  // `root` must stay alive until this returns, as the queued fields point into it. An empty
  // "objects" array is valid and gives a scene without objects.
  void BuildScene(const Json& root, const std::string& file) {
    FileContext& context = NewContext(file, nullptr);
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
      throw LoadError(file + ": expected {\"objects\": [...]}");
    }
    for (const Json& entry : root["objects"]) BuildObject(entry, nullptr, context);
    ApplyPendingFields();
  }

 private:
  // Contexts are held by pointer so that their addresses survive growth of the vector; queued
  // fields keep those addresses until the last pass.
  FileContext& NewContext(std::string file, GameObject* prefabRoot) {
    contexts_.push_back(std::make_unique<FileContext>(FileContext{std::move(file), &scene_, prefabRoot}));
    return *contexts_.back();
  }

  [[noreturn]] static void Fail(const FileContext& context, const std::string& objectPath, const std::string& what) {
    throw LoadError("scene file " + context.file + ": object '" + objectPath + "': " + what);
  }

  // Prefab roots are made here too, so the count covers expanded prefabs: three nested levels of
  // 50 instances each would ask for 50 x 50 x 50 = 125,000 objects from very small files. Object
  // number 100,000 is still made; the next one fails before it is created.
  GameObject* NewObject(const std::string& name, GameObject* parent, const FileContext& context) {
    if (++objectCount_ > SceneLoader::kMaxObjects) {
      Fail(context, (parent ? parent->GetPath() + "/" : "") + name,
           "more than " + std::to_string(SceneLoader::kMaxObjects) + " objects in the scene (prefabs expanded)");
    }
    return parent ? parent->CreateChild(name) : scene_.CreateObject(name);
  }

  // Gives the level a child of `parent` would have: 1 with no parent, 2 under a root. BuildObject
  // refuses a child at level 65 before recursing, which bounds the call depth.
  static int DepthOf(const GameObject* parent) {
    int depth = 1;
    for (const GameObject* p = parent; p != nullptr; p = p->GetParent()) ++depth;
    return depth;
  }

  static std::string NameOf(const Json& entry, const std::string& fallback) {
    if (entry.contains("name") && entry["name"].is_string()) return entry["name"].get<std::string>();
    return fallback;
  }

  GameObject* BuildObject(const Json& entry, GameObject* parent, const FileContext& context) {
    if (!entry.is_object()) {
      Fail(context, parent ? parent->GetPath() + "/?" : "?", "expected an object entry");
    }
    if (parent != nullptr && DepthOf(parent) > SceneLoader::kMaxHierarchyDepth) {
      Fail(context, parent->GetPath(),
           "field 'children': objects nest more than " + std::to_string(SceneLoader::kMaxHierarchyDepth) + " deep");
    }
    if (entry.contains("prefab")) return BuildPrefabInstance(entry, parent, context);
    GameObject* object = NewObject(NameOf(entry, "GameObject"), parent, context);
    ApplyObjectKeys(entry, object, context, /*allowStructure=*/true);
    return object;
  }

  // `allowStructure` is true for an object or instance entry, which may add components and
  // children, and false for an override, where keys outside the fixed list name components to
  // change.
  void ApplyObjectKeys(const Json& entry, GameObject* object, const FileContext& context, bool allowStructure) {
    // Keys in a fixed order, whatever order the file has: an object's components are added
    // before its children, so components appear in scene order (parents first).
    static const char* const kOrder[] = {"tag", "active", "position", "rotation", "scale", "components", "children"};
    for (const char* key : kOrder) {
      if (entry.contains(key)) ApplyObjectKey(key, entry[key], object, context, allowStructure);
    }
    for (const auto& [key, value] : entry.items()) {
      if (key == "name" || key == "prefab" || key == "overrides" || key == "//") continue;
      if (std::find(std::begin(kOrder), std::end(kOrder), key) != std::end(kOrder)) continue;
      const ClassInfo* info = ClassRegistry::Get().Find(key);
      // In a full entry even a registered class name is an unknown key, as components belong in
      // its "components" array; only an override may use one as a key.
      if (info == nullptr || allowStructure) Fail(context, object->GetPath(), "unknown key '" + key + "'");
      Component* component = object->GetComponentByName(key);
      if (component == nullptr) Fail(context, object->GetPath(), "override of '" + key + "': no such component");
      QueueFields(value, component, object, context);
    }
  }

  void ApplyObjectKey(const std::string& key, const Json& value, GameObject* object, const FileContext& context,
                      bool allowStructure) {
    if (key == "tag") {
      if (!value.is_string()) Fail(context, object->GetPath(), "field 'tag': expected a string");
      object->SetTag(value.get<std::string>());
    } else if (key == "active") {
      if (!value.is_boolean()) Fail(context, object->GetPath(), "field 'active': expected true or false");
      // Set the flag directly: nothing is awake while the scene is being built.
      object->activeSelf_ = value.get<bool>();
    } else if (key == "position" || key == "rotation" || key == "scale") {
      Vec3 v{0.0f};
      if (auto error = detail::Codec<Vec3>::Read(v, value, nullptr)) {
        Fail(context, object->GetPath(), "field '" + key + "': " + *error);
      }
      Transform& t = object->GetTransform();
      if (key == "position") t.SetLocalPosition(v);
      if (key == "rotation") t.SetLocalEulerAngles(v);
      if (key == "scale") t.SetLocalScale(v);
    } else if (!allowStructure) {
      // Only "components" and "children" get this far, since the plain keys were handled above.
      Fail(context, object->GetPath(), "overrides cannot change '" + key + "'");
    } else if (key == "components") {
      if (!value.is_array()) Fail(context, object->GetPath(), "field 'components': expected an array");
      for (const Json& c : value) AddComponent(c, object, context);
    } else {
      if (!value.is_array()) Fail(context, object->GetPath(), "field 'children': expected an array");
      for (const Json& child : value) BuildObject(child, object, context);
    }
  }

  void AddComponent(const Json& entry, GameObject* object, const FileContext& context) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      Fail(context, object->GetPath(), "component without a \"type\"");
    }
    const std::string type = entry["type"].get<std::string>();
    const ClassInfo* info = ClassRegistry::Get().Find(type);
    if (info == nullptr || !info->create) Fail(context, object->GetPath(), "unknown component type '" + type + "'");
    std::unique_ptr<Component> component = info->create();
    Component* raw = component.get();
    // The object takes ownership here and `raw` stays for the queue; ApplyPendingFields later asks
    // the component for its object, so it has to be attached by then.
    object->AttachComponent(std::move(component), *info);
    QueueFields(entry, raw, object, context);
  }

  // Serves component entries and overrides alike. Fields are checked here but set later, in queue
  // order, so the last entry queued for a field wins; "enabled" is no registered field and is set
  // at once.
  void QueueFields(const Json& entry, Component* component, GameObject* object, const FileContext& context) {
    if (!entry.is_object())
      Fail(context, object->GetPath(), "component '" + component->GetClass().name + "': expected an object");
    for (const auto& [key, value] : entry.items()) {
      if (key == "type" || key == "//") continue;
      if (key == "enabled") {
        if (!value.is_boolean()) Fail(context, object->GetPath(), "field 'enabled': expected true or false");
        component->enabled_ = value.get<bool>();
        continue;
      }
      // ApplyPendingFields relies on this check and uses the field without testing it for null.
      if (component->GetClass().FindField(key) == nullptr) {
        Fail(context, object->GetPath(), "component '" + component->GetClass().name + "': unknown field '" + key + "'");
      }
      // With the limit at 16, a value of 16 nested arrays passes and one of 17 fails the load,
      // before any field setter is given it.
      if (NestingDepth(value, SceneLoader::kMaxValueDepth) > SceneLoader::kMaxValueDepth) {
        Fail(context, object->GetPath(),
             "component '" + component->GetClass().name + "': field '" + key + "': value nests more than " +
                 std::to_string(SceneLoader::kMaxValueDepth) + " deep");
      }
      pending_.push_back({component, key, &value, &context});
    }
  }

  const Json& Prefab(const std::string& name, const FileContext& context, const std::string& where) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return it->second;
    const std::filesystem::path file = assetsDir_ / "prefabs" / (name + ".json");
    const FileText text = ReadRegularFile(file);
    if (text.error) Fail(context, where, "prefab '" + name + "': " + file.string() + " " + *text.error);
    try {
      // The map keeps its elements in place when others are added, so the returned reference
      // survives the loading of nested prefabs while this one is expanded. The last argument lets
      // the file contain comments.
      return prefabs_[name] = Json::parse(text.bytes, nullptr, true, true);
    } catch (const Json::exception& e) {  // syntax, and numbers out of range (1e400)
      throw LoadError("prefab file " + file.string() + ": " + e.what());
    }
  }

  // Builds the prefab's content first, then lays the instance's own keys over it, then the
  // overrides, so the outermost file has the last word. A prefab position of [0, 1, 0] and an
  // instance position of [5, 0, 0] end as [5, 0, 0]: values replace, they do not add up.
  // Components and children of the instance are added to the prefab's.
  GameObject* BuildPrefabInstance(const Json& entry, GameObject* parent, const FileContext& context) {
    const std::string where = (parent ? parent->GetPath() + "/" : "") + NameOf(entry, "?");
    if (!entry["prefab"].is_string()) Fail(context, where, "field 'prefab': expected a prefab name");
    const std::string prefabName = entry["prefab"].get<std::string>();
    // The list holds only the chain from the outermost instance down to this one. If A holds B and
    // B holds A, the second A is found in [A, B] and fails; two copies of A side by side pass,
    // since the first was popped when done.
    if (std::find(expanding_.begin(), expanding_.end(), prefabName) != expanding_.end()) {
      Fail(context, where, "field 'prefab': prefab '" + prefabName + "' contains itself");
    }
    if (static_cast<int>(expanding_.size()) >= SceneLoader::kMaxPrefabNesting) {
      Fail(context, where,
           "field 'prefab': prefabs nest more than " + std::to_string(SceneLoader::kMaxPrefabNesting) + " deep");
    }
    const Json& prefab = Prefab(prefabName, context, where);
    if (!prefab.is_object()) Fail(context, where, "field 'prefab': prefab '" + prefabName + "' is not an object");
    const std::string prefabFile = "prefabs/" + prefabName + ".json";
    expanding_.push_back(prefabName);

    GameObject* object = NewObject(NameOf(prefab, prefabName), parent, context);
    FileContext& prefabContext = NewContext(prefabFile, object);
    ApplyObjectKeys(prefab, object, prefabContext, /*allowStructure=*/true);
    // Renamed only after the prefab's content is built, so errors inside the prefab show the name
    // its own file gives the root.
    if (entry.contains("name")) object->SetName(NameOf(entry, object->GetName()));

    // The instance's own keys (position, active ...) and its overrides use the outer file's
    // references; "prefab" and "overrides" are skipped by ApplyObjectKeys.
    ApplyObjectKeys(entry, object, context, /*allowStructure=*/true);
    if (entry.contains("overrides")) ApplyOverrides(entry["overrides"], object, context);
    expanding_.pop_back();
    return object;
  }

  void ApplyOverrides(const Json& overrides, GameObject* instance, const FileContext& context) {
    if (!overrides.is_object()) Fail(context, instance->GetPath(), "field 'overrides': expected an object");
    for (const auto& [path, changes] : overrides.items()) {
      GameObject* target = instance;
      if (!path.empty()) {
        Transform* t = instance->GetTransform().Find(path);
        if (t == nullptr) Fail(context, instance->GetPath(), "override path '" + path + "' names no child");
        target = &t->GetGameObject();
      }
      if (!changes.is_object()) Fail(context, target->GetPath(), "override: expected an object");
      ApplyObjectKeys(changes, target, context, /*allowStructure=*/false);
    }
  }

  // By now the objects have their final names and places, so a reference may point to an object
  // that comes later in the file. A resolver is made for each field because the context and the
  // object meant by "." differ between fields.
  void ApplyPendingFields() {
    for (const PendingField& p : pending_) {
      const FieldInfo* field = p.component->GetClass().FindField(p.field);
      GameObject* object = p.component->GetGameObject();
      Resolver resolver(*p.context, object);
      if (auto error = field->set(*p.component, *p.value, &resolver)) {
        Fail(*p.context, object->GetPath(),
             "component '" + p.component->GetClass().name + "': field '" + p.field + "': " + *error);
      }
    }
  }

  const std::filesystem::path& assetsDir_;
  Scene& scene_;
  std::vector<std::unique_ptr<FileContext>> contexts_;
  std::vector<PendingField> pending_;
  std::map<std::string, Json> prefabs_;  // parsed once per build; fields point into them
  std::vector<std::string> expanding_;   // prefabs being expanded, outermost first
  int objectCount_ = 0;
};

SceneLoadResult SceneLoader::Load(const std::filesystem::path& file, std::string name, int buildIndex) const {
  const FileText text = ReadRegularFile(file);
  if (text.error) {
    SceneLoadResult result;
    result.error = "scene file " + file.string() + ": " + *text.error;
    return result;
  }
  return LoadText(text.bytes, file, std::move(name), buildIndex);
}

SceneLoadResult SceneLoader::LoadText(std::string_view text, const std::filesystem::path& file, std::string name,
                                      int buildIndex) const {
  SceneLoadResult result;
  Json root;
  try {
    root = Json::parse(text, nullptr, true, true);
  } catch (const Json::exception& e) {  // syntax, and numbers out of range (1e400)
    result.error = "scene file " + file.string() + ": " + e.what();
    return result;
  }
  // Held locally until the build succeeds; an error return destroys it along with the objects made
  // so far.
  auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
  scene->SetFile(file);
  try {
    SceneBuilder(assetsDir_, *scene).BuildScene(root, file.filename().string());
  } catch (const LoadError& e) {
    result.error = e.what();
    return result;
  } catch (const Json::exception& e) {
    result.error = "scene file " + file.string() + ": " + e.what();
    return result;
  }
  result.scene = std::move(scene);
  return result;
}

SceneLoadResult SceneLoader::LoadPrefab(const std::string& prefab) const {
  SceneLoadResult result;
  auto scene = std::make_unique<Scene>("", -1);
  // A one-object scene made in memory sends the prefab down the same path as an instance in a
  // scene file. The entry has no "name", so the root keeps the prefab's.
  const Json root = {{"objects", Json::array({Json{{"prefab", prefab}}})}};
  try {
    SceneBuilder(assetsDir_, *scene).BuildScene(root, "instance of prefab " + prefab);
  } catch (const LoadError& e) {
    result.error = e.what();
    return result;
  } catch (const Json::exception& e) {
    result.error = "prefab " + prefab + ": " + e.what();
    return result;
  }
  result.scene = std::move(scene);
  return result;
}

}  // namespace engine
