#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectHandle.h"

namespace engine {

class ClassInfo;
class GameObject;
class Scene;

/// Position, rotation and scale of a GameObject, local to its parent, plus the hierarchy.
/// Owned by its GameObject; lives exactly as long as it.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& GetGameObject() const { return owner_; }

  Vec3 GetLocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 position);
  Quat GetLocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat rotation);
  /// Local Euler angles in degrees.
  Vec3 GetLocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  Vec3 GetLocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 scale);

  /// World position, in world units.
  Vec3 GetPosition() const;
  void SetPosition(Vec3 position);
  Quat GetRotation() const;
  void SetRotation(Quat rotation);
  /// World Euler angles in degrees.
  Vec3 GetEulerAngles() const { return EulerFromQuat(GetRotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  /// Product of the scales up the hierarchy (ignores rotation shear).
  Vec3 GetLossyScale() const;

  Vec3 GetForward() const { return GetRotation() * kForward; }
  Vec3 GetRight() const { return GetRotation() * kRight; }
  Vec3 GetUp() const { return GetRotation() * kUp; }

  Mat4 GetLocalToWorld() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return GetRotation() * local; }

  /// Parent transform; null for a root object.
  Transform* GetParent() const;
  int GetChildCount() const;
  /// Child `index` (0-based); null when out of range.
  Transform* GetChild(int index) const;
  /// The descendant reached by a '/'-separated path of names (inactive objects included); null if none.
  Transform* Find(std::string_view path) const;
  void LookAt(Vec3 worldPoint, Vec3 worldUp = kUp);

  /// Bumped whenever this transform is set from outside, so that physics can pick up teleports.
  uint32_t GetChangeCount() const { return changeCount_; }

 private:
  friend class GameObject;
  GameObject& owner_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  uint32_t changeCount_ = 0;
};

/// An element of a scene: a name, a tag, an active flag, a transform and components.
/// Owned by its parent (or by its scene, for a root object).
class GameObject {
 public:
  GameObject(std::string name, Scene* scene);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& GetTag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool IsActiveSelf() const { return activeSelf_; }
  /// Active itself and every parent active.
  bool IsActiveInHierarchy() const;
  /// Activates or deactivates the object; components get Awake/OnEnable or OnDisable at once.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  /// The scene holding the object; null only while it is being built.
  Scene* GetScene() const { return scene_; }
  GameObject* GetParent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& GetChildren() const { return children_; }
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  /// Child `index`; null when out of range.
  GameObject* GetChild(int index) const;
  /// Direct child by name (inactive included); null when none.
  GameObject* FindChild(std::string_view name) const;
  /// Path of names from the scene root, joined by '/'.
  std::string GetPath() const;

  /// Moves the object under `parent` (null: to the scene root), keeping its world pose
  /// when `keepWorldPose` is set.
  void SetParent(GameObject* parent, bool keepWorldPose = true);
  /// Creates a child object (active, identity transform). The caller does not own it.
  GameObject* CreateChild(std::string name);

  /// Adds a component of type T; Awake/OnEnable run at once when the object is active.
  template <class T>
  T* AddComponent();
  /// Adds a component of a registered class; null when the class is not registered.
  Component* AddComponent(const ClassInfo& info);
  /// First component of type T (or derived); null when none.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// First component of type T in this object or its descendants, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// First component whose class is `typeName` or derives from it; null when none.
  Component* GetComponentByName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& GetAllComponents() const { return components_; }

  /// Calls operation `method` on every component of this object that has it. Logs an
  /// error when none does. Returns true when at least one component received it.
  bool SendMessage(std::string_view method, const Value& arg = {});

  /// Keeps the object (a root object) alive across scene loads.
  void DontDestroyOnLoad();
  /// Marks the object for destruction at the end of the frame.
  static void Destroy(GameObject* object);
  /// Marks one component for destruction at the end of the frame, before the objects marked in
  /// that frame: it hears OnDisable and OnDestroy, then is freed while its object lives on.
  static void Destroy(Component* component);
  bool IsDestroyed() const { return destroyed_; }
  /// The object's slot among the checked references (see Ref).
  uint32_t HandleSlot() const { return handleSlot_; }

  /// First active object named `name` in the loaded scenes; null when none.
  static GameObject* Find(std::string_view name);
  /// First active object with the tag; null when none.
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Scene;
  friend class Transform;
  friend class Engine;
  friend class SceneBuilder;

  void AttachComponent(std::unique_ptr<Component> component, const ClassInfo& info);
  void PropagateActivation(bool becameActive, bool isRoot = true);
  void DestroyNow();
  void DestroyComponentNow(Component* component);
  Vec3 ParentLossyScale() const;
  // Puts the object on its scene's list of moved objects (once), when the scene keeps one.
  void NoteMoved();

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool moveNoted_ = false;  // on the scene's list of moved objects
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  uint32_t handleSlot_ = 0;  // see Ref
};

const ClassInfo& ClassOf(const std::type_info& type);

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(AddComponent(ClassOf(typeid(T))));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const auto& child : children_) {
    if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !IsActiveInHierarchy()) return out;
  for (T* c : GetComponents<T>()) out.push_back(c);
  for (const auto& child : children_) {
    for (T* c : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
  }
  return out;
}

}  // namespace engine
