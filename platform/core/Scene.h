#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"

namespace engine {

class Scene;

/// A per-scene service (the physics world, say) that the engine steps with the scene.
/// Created on demand by Scene::GetSystem and destroyed with the scene, after its objects.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// Called once per physics step, after every FixedUpdate; `dt` in scaled seconds.
  virtual void PhysicsStep(Scene& /*scene*/, float /*dt*/) {}
  /// Called at the end of every frame, after LateUpdate and the frame's destructions.
  virtual void EndFrame(Scene& /*scene*/) {}
};

/// A loaded scene: its root objects, their components in scene order, and its systems.
class Scene {
 public:
  Scene(std::string name, int buildIndex);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& GetName() const { return name_; }
  /// Position in the build list; -1 for scenes outside it.
  int GetBuildIndex() const { return buildIndex_; }
  /// The file the scene was loaded from; empty for a scene built in code.
  const std::filesystem::path& GetFile() const { return file_; }
  void SetFile(std::filesystem::path file) { file_ = std::move(file); }

  /// Creates a root object. The scene owns it.
  GameObject* CreateObject(std::string name);
  const std::vector<std::unique_ptr<GameObject>>& GetRoots() const { return roots_; }
  /// The root object with this name (inactive included); null when none.
  GameObject* FindRoot(std::string_view name) const;
  /// The object at a '/'-separated path of names from a root (inactive included); null when none.
  GameObject* FindPath(std::string_view path) const;
  /// First object with this name, depth first in scene order; active only unless asked.
  GameObject* FindByName(std::string_view name, bool includeInactive) const;
  /// Every live component, in the order they were added.
  const std::vector<Component*>& GetComponents() const { return components_; }

  /// Changes whenever a component joins or leaves the scene, to a number no scene had before:
  /// a list of components kept aside is still whole while this stays the same.
  uint64_t GetComponentsVersion() const { return componentsVersion_; }
  /// The live components of type T (or derived from it), in the order they were added. Kept
  /// by the scene and looked up again only after components came or went, so a per-frame
  /// caller pays no cast per component. The list stays valid until the next call for T after
  /// a component joined or left: do not hold it across a change to the scene.
  template <class T>
  const std::vector<T*>& ComponentsOf() const;

  /// The per-frame hooks, each with the list of the components whose class overrides it.
  enum class Hook { FixedUpdate, Update, LateUpdate };
  /// The components whose class overrides `hook`, in the order they were added (gaps of null
  /// where one has gone since the end of the last frame; live or not, started or not).
  const std::vector<Component*>& GetHookList(Hook hook) const { return hookLists_[static_cast<size_t>(hook)]; }
  /// Runs Start on the components that have gone live and not started yet, in the order they
  /// were added; one that goes live meanwhile starts in this pass when it was added after the
  /// one starting now, else in the next.
  void RunStarts();

  /// The scene's system of type T, created on first use.
  template <class T>
  T& GetSystem();
  /// The system if it exists; null otherwise.
  template <class T>
  T* FindSystem() const;
  const std::vector<std::unique_ptr<SceneSystem>>& GetSystems() const { return systems_; }

  /// True once the scene's objects have had their first Awake/OnEnable pass.
  bool IsActivated() const { return activated_; }

  /// Starts keeping the list of objects whose transform is set (a system that follows what
  /// moves, such as the physics, turns it on). Off by default: then nothing is kept.
  void TrackMoves() { trackMoves_ = true; }
  /// The objects whose own transform was set (position, rotation, scale, parent) since the last
  /// call, each once, in the order they first moved; the list starts again empty. A moved
  /// object's children moved with it but are not listed.
  std::vector<GameObject*> TakeMoved();

  /// Takes a root object from another scene (used for objects kept across loads).
  void AdoptRoot(std::unique_ptr<GameObject> root);
  std::unique_ptr<GameObject> ReleaseRoot(GameObject* root);

 private:
  friend class Component;
  friend class GameObject;
  friend class Engine;

  void Register(Component* component);
  void Unregister(Component* component);
  void CompactComponents();
  void SetSceneRecursive(GameObject* object);
  void ForgetMoved(GameObject* object);
  void QueueStart(Component* component);

  std::string name_;
  int buildIndex_;
  std::filesystem::path file_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> components_;
  std::vector<Component*> hookLists_[3];
  std::vector<Component*> waitingToStart_;  // gone live, not started; any order
  std::vector<Component*> starting_;        // the pass of RunStarts under way, by order
  uint64_t nextOrder_ = 1;
  uint64_t componentsVersion_ = 0;
  bool componentsHaveGaps_ = false;
  bool activated_ = false;
  bool tearingDown_ = false;
  bool trackMoves_ = false;
  std::vector<GameObject*> moved_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemByType_;
  struct TypedComponentsBase {
    virtual ~TypedComponentsBase() = default;
    bool filled = false;
    uint64_t version = 0;
  };
  template <class T>
  struct TypedComponents final : TypedComponentsBase {
    std::vector<T*> items;
  };
  mutable std::unordered_map<std::type_index, std::unique_ptr<TypedComponentsBase>> typedComponents_;
};

template <class T>
const std::vector<T*>& Scene::ComponentsOf() const {
  std::unique_ptr<TypedComponentsBase>& slot = typedComponents_[typeid(T)];
  if (!slot) slot = std::make_unique<TypedComponents<T>>();
  auto& list = static_cast<TypedComponents<T>&>(*slot);
  if (list.filled && list.version == componentsVersion_) return list.items;
  list.items.clear();
  for (Component* c : components_) {
    if (c == nullptr) continue;
    if (auto* typed = dynamic_cast<T*>(c)) list.items.push_back(typed);
  }
  list.filled = true;
  list.version = componentsVersion_;
  return list.items;
}

template <class T>
T& Scene::GetSystem() {
  if (T* existing = FindSystem<T>()) return *existing;
  auto system = std::make_unique<T>();
  T* raw = system.get();
  systems_.push_back(std::move(system));
  systemByType_[typeid(T)] = raw;
  return *raw;
}

template <class T>
T* Scene::FindSystem() const {
  auto it = systemByType_.find(typeid(T));
  return it == systemByType_.end() ? nullptr : static_cast<T*>(it->second);
}

}  // namespace engine
