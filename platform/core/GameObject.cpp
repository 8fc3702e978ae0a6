/*
 * Implements a scene tree in which objects own their children and components, and works out world
 * poses on demand by walking the parent links, with no cached matrices. Pose setters end in the
 * local setters, which raise a change counter and report the object to its scene. Changes to the
 * active flag, to the parent and to an object's lifetime all send activation down the subtree, and
 * that is what triggers the component callbacks. Destruction has two stages: a request is queued
 * with the engine, and a later step runs the callbacks and then frees the memory through the
 * owning pointers.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <vector>

#include "platform/core/Assert.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/OpBinding.h"
#include "platform/core/Reflection.h"

namespace engine {

// ---- Transform -------------------------------------------------------------------------------

void Transform::SetLocalPosition(Vec3 position) {
  localPosition_ = position;
  ++changeCount_;
  owner_.NoteMoved();
}

void Transform::SetLocalRotation(Quat rotation) {
  // Kept at unit length, because the world rotation is a plain product of these values and any
  // drift would build up level by level.
  localRotation_ = glm::normalize(rotation);
  ++changeCount_;
  owner_.NoteMoved();
}

void Transform::SetLocalScale(Vec3 scale) {
  localScale_ = scale;
  ++changeCount_;
  owner_.NoteMoved();
}

namespace {

// The chain from the root down to `object`; walked without recursion, so no hierarchy is too
// deep for the stack.
std::vector<const GameObject*> ChainFromRoot(const GameObject& object) {
  std::vector<const GameObject*> chain;
  // The walk goes upwards, so the result is reversed: for C under B under A it collects C, B, A
  // and returns A, B, C. The object itself is included, so the chain is not empty.
  for (const GameObject* o = &object; o != nullptr; o = o->GetParent()) chain.push_back(o);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

Mat4 Transform::GetLocalToWorld() const {
  Mat4 world(1.0f);
  bool first = true;
  for (const GameObject* o : ChainFromRoot(owner_)) {
    const Transform& t = o->GetTransform();
    // Scale applies first, then rotation, then translation. With scale 2, a turn of 90 degrees
    // about +y and position (5, 0, 0), the local point (1, 0, 0) becomes (2, 0, 0), then (0, 0,
    // -2), then (5, 0, -2).
    const Mat4 local = glm::translate(Mat4(1.0f), t.localPosition_) * glm::mat4_cast(t.localRotation_) *
                       glm::scale(Mat4(1.0f), t.localScale_);
    // Multiplied in the same order as parent * child at every level.
    world = first ? local : world * local;
    first = false;
  }
  return world;
}

Vec3 Transform::GetPosition() const {
  // The local position is expressed in the parent's space, so the parent's matrix is the one to
  // use; this object's own rotation and scale do not affect where it stands.
  if (const GameObject* parent = owner_.parent_) return parent->transform_.TransformPoint(localPosition_);
  return localPosition_;
}

void Transform::SetPosition(Vec3 position) {
  if (const GameObject* parent = owner_.parent_) {
    // Undoes the parent's whole matrix, scale included: under an unrotated parent at x = 10 with
    // scale 2, world x = 14 is stored as local x = 2.
    SetLocalPosition(parent->transform_.InverseTransformPoint(position));
  } else {
    SetLocalPosition(position);
  }
}

Quat Transform::GetRotation() const {
  if (owner_.parent_ == nullptr) return localRotation_;
  const std::vector<const GameObject*> chain = ChainFromRoot(owner_);
  // Built from the quaternions and not from the world matrix, so scale cannot distort the result.
  Quat rotation = chain.front()->GetTransform().localRotation_;
  for (size_t i = 1; i < chain.size(); ++i) rotation = rotation * chain[i]->GetTransform().localRotation_;
  return rotation;
}

void Transform::SetRotation(Quat rotation) {
  if (const GameObject* parent = owner_.parent_) {
    // World rotation is parent * local, so local is inverse(parent) * world. Quaternion products
    // do not commute, so the inverse has to stand on the left.
    SetLocalRotation(glm::inverse(parent->transform_.GetRotation()) * rotation);
  } else {
    SetLocalRotation(rotation);
  }
}

Vec3 Transform::GetLossyScale() const {
  return owner_.ParentLossyScale() * localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // The w of 1 makes the translation count; with 0 only rotation and scale would apply.
  return Vec3(GetLocalToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Needs a matrix that can be inverted, so no scale component on the chain may be zero.
  return Vec3(glm::inverse(GetLocalToWorld()) * Vec4(world, 1.0f));
}

Transform* Transform::GetParent() const {
  return owner_.parent_ ? &owner_.parent_->transform_ : nullptr;
}

int Transform::GetChildCount() const {
  return owner_.GetChildCount();
}

Transform* Transform::GetChild(int index) const {
  GameObject* child = owner_.GetChild(index);
  return child ? &child->transform_ : nullptr;
}

// Takes one name per step, so "Arm/Hand" looks for Arm among the children and then for Hand below
// it. An empty path gives this transform itself, and "Arm/" gives the same result as "Arm". Among
// siblings with equal names the first is followed, with no return to the others if the rest of the
// path fails.
Transform* Transform::Find(std::string_view path) const {
  const GameObject* current = &owner_;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    current = current->FindChild(name);
    if (current == nullptr) return nullptr;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(&current->transform_);
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
  const Vec3 direction = worldPoint - GetPosition();
  // A target at practically the same position gives no direction to normalize, so the rotation
  // stays as it is.
  if (glm::length(direction) < 1e-6f) return;
  const Vec3 forward = glm::normalize(direction);
  Vec3 right = glm::cross(worldUp, forward);
  // With the default up, looking straight up or down makes the cross product vanish, so +z stands
  // in. For forward (0, 1, 0) this gives right (-1, 0, 0) and then up (0, 0, 1).
  if (glm::length(right) < 1e-6f) right = glm::cross(kForward, forward);
  right = glm::normalize(right);
  const Vec3 up = glm::cross(forward, right);
  // Columns are the images of the local axes: x right, y up, z forward.
  SetRotation(glm::quat_cast(glm::mat3(right, up, forward)));
}

// ---- GameObject ------------------------------------------------------------------------------

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), transform_(*this), handleSlot_(detail::HandleSlots::Acquire(this)) {}

GameObject::~GameObject() {
  // Handles read null from here on, before anything below is freed.
  detail::HandleSlots::Release(handleSlot_);
  // The scene's moved list holds raw pointers, so the entry has to go before the memory does.
  if (moveNoted_ && scene_) scene_->ForgetMoved(this);
  // Children first, then components, so no component outlives the objects it may point into.
  children_.clear();
  for (auto& c : components_) {
    if (scene_) scene_->Unregister(c.get());
  }
  components_.clear();
}

void GameObject::NoteMoved() {
  // The flag keeps an object on the list once, however many setters run. Only the object that was
  // set is listed; its descendants are not, although their world poses change too.
  if (moveNoted_ || scene_ == nullptr || !scene_->trackMoves_) return;
  moveNoted_ = true;
  scene_->moved_.push_back(this);
}

bool GameObject::IsActiveInHierarchy() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  // Under an inactive ancestor the effective state does not change, so only the flag is stored.
  // The callbacks follow when activation reaches this object from above.
  const bool parentActive = parent_ == nullptr || parent_->IsActiveInHierarchy();
  activeSelf_ = active;
  if (parentActive) PropagateActivation(active);
}

void GameObject::PropagateActivation(bool becameActive, bool isRoot) {
  // Called for an object whose activeInHierarchy just changed; below it, children whose own
  // flag is off were not active and stay so, and are skipped.
  if (!isRoot && !activeSelf_) return;
  Engine* engine = Engine::TryGet();
  // Loops by index and reads the size again each time, because a callback may add components and
  // reallocate the vector.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (becameActive) {
      if (!c->awoken_) {
        // Set before the call, so that activation re-entered from within Awake does not run it a
        // second time.
        c->awoken_ = true;
        c->Awake();
      }
      // Awake may have disabled the component or deactivated the object, so the state is checked
      // afresh. A disabled component still gets its Awake, but no OnEnable.
      if (c->enabled_ && !c->live_ && IsActiveInHierarchy()) {
        c->GoLive();
        c->OnEnable();
      }
    } else if (c->live_) {
      // Cleared before the callback, so a nested deactivation does not send OnDisable twice.
      c->live_ = false;
      c->OnDisable();
      // Routines end when their object goes inactive; delayed calls carry on.
      if (engine) engine->StopRoutines(c);
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->PropagateActivation(becameActive, false);
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
  }
  return nullptr;
}

std::string GameObject::GetPath() const {
  std::string path;
  bool first = true;
  for (const GameObject* o : ChainFromRoot(*this)) {
    if (!first) path += '/';
    path += o->name_;
    first = false;
  }
  return path;
}

Vec3 GameObject::ParentLossyScale() const {
  Vec3 scale(1.0f);
  if (parent_ == nullptr) return scale;
  for (const GameObject* o : ChainFromRoot(*parent_)) scale = scale * o->transform_.localScale_;
  return scale;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
  COACHLINE_ASSERT(parent != this, "an object cannot be its own parent");
  if (parent == parent_) return;
  // Pose and active state are read before the links change, since afterwards they would be
  // computed through the new parent.
  const Vec3 worldPosition = transform_.GetPosition();
  const Quat worldRotation = transform_.GetRotation();
  const bool wasActive = IsActiveInHierarchy();

  // Holds ownership between the two lists; without it, erasing the old entry would free the object
  // in the middle of the move.
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    COACHLINE_ASSERT(it != siblings.end(), "a child is among its parent's children");
    self = std::move(*it);
    siblings.erase(it);
  } else {
    self = scene_->ReleaseRoot(this);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    scene_->AdoptRoot(std::move(self));
  }
  // Only position and rotation are restored. The local scale is kept, so moving under a parent of
  // scale 2 doubles the world size.
  if (keepWorldPose) {
    transform_.SetPosition(worldPosition);
    transform_.SetRotation(worldRotation);
  }
  // Counted here as well, because without keepWorldPose no setter runs although the world pose may
  // have changed.
  ++transform_.changeCount_;
  NoteMoved();
  const bool nowActive = IsActiveInHierarchy();
  if (wasActive != nowActive) {
    // Re-run the propagation as if our own flag had just changed.
    PropagateActivation(nowActive);
  }
}

GameObject* GameObject::CreateChild(std::string name) {
  auto child = std::make_unique<GameObject>(std::move(name), scene_);
  child->parent_ = this;
  children_.push_back(std::move(child));
  // The pointer stays valid when more children are added, since the vector moves the owning
  // pointers and not the objects.
  return children_.back().get();
}

Component* GameObject::AddComponent(const ClassInfo& info) {
  if (!info.create) {
    Log::Error("AddComponent: class '" + info.name + "' cannot be created");
    return nullptr;
  }
  std::unique_ptr<Component> component = info.create();
  Component* raw = component.get();
  AttachComponent(std::move(component), info);
  // On an inactive object or in a scene not yet activated, the component is only attached; its
  // Awake waits until PropagateActivation reaches it.
  if (IsActiveInHierarchy() && scene_ && scene_->IsActivated()) {
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled_ && !raw->destroyed_) {
      raw->GoLive();
      raw->OnEnable();
    }
  }
  return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, const ClassInfo& info) {
  // The owner and class are filled in before Register, so the scene receives a component that
  // already knows both.
  component->gameObject_ = this;
  component->class_ = &info;
  if (scene_) scene_->Register(component.get());
  components_.push_back(std::move(component));
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (!c->destroyed_ && c->class_->IsA(typeName)) return c.get();
  }
  return nullptr;
}

bool GameObject::SendMessage(std::string_view method, const Value& arg) {
  bool received = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (c->class_->FindOp(method) == nullptr) continue;
    // A failed call does not count as received. If every call fails, the result is false and the
    // line about no receiver is logged as well.
    if (auto error = CallOperation(*c, method, arg)) {
      Log::ErrorOnce("SendMessage " + *error);
      continue;
    }
    received = true;
  }
  // A message sent every frame to a receiver that is not there is said once, not every frame.
  if (!received) Log::ErrorOnce("SendMessage " + std::string(method) + " has no receiver!");
  return received;
}

void GameObject::DontDestroyOnLoad() {
  if (parent_ != nullptr) {
    Log::Error("DontDestroyOnLoad only works for root objects: " + GetPath());
    return;
  }
  Engine& engine = Engine::Get();
  Scene& persistent = engine.GetPersistentScene();
  if (scene_ == &persistent) return;
  persistent.AdoptRoot(scene_->ReleaseRoot(this));
}

void GameObject::Destroy(GameObject* object) {
  if (object == nullptr || object->destroyed_) return;
  Engine::Get().QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
  if (component == nullptr || component->destroyed_) return;
  Engine::Get().QueueDestroy(component);
}

void GameObject::DestroyComponentNow(Component* component) {
  if (component->destroyed_) return;
  if (component->live_) {
    // Follows the same order as deactivation. Routines are stopped after OnDisable, which also
    // catches those started inside it, and OnDestroy goes only to components that had their Awake.
    component->live_ = false;
    component->OnDisable();
  }
  if (Engine* engine = Engine::TryGet()) engine->StopRoutines(component);
  if (component->awoken_) component->OnDestroy();
  component->destroyed_ = true;
  if (scene_) scene_->Unregister(component);
  // Looked up only after the callbacks, which may have shifted the positions in the vector.
  auto it =
      std::find_if(components_.begin(), components_.end(), [component](const auto& c) { return c.get() == component; });
  if (it != components_.end()) components_.erase(it);  // frees the component
}

void GameObject::DestroyNow() {
  // OnDisable for everything live below, then OnDestroy, then free.
  if (IsActiveInHierarchy()) PropagateActivation(false);
  // Visits parents before their children without recursion; for A with children B and C the order
  // is A, C, B. Nothing is freed during the walk, so the stacked pointers stay valid.
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Set before OnDestroy runs, so SetActive or Destroy called on this object from a callback
    // does nothing.
    o->destroyed_ = true;
    if (Engine* engine = Engine::TryGet()) engine->NotifyObjectDestroyed(o);
    for (auto& c : o->components_) {
      if (c->awoken_ && !c->destroyed_) c->OnDestroy();
      c->destroyed_ = true;
    }
    for (auto& child : o->children_) stack.push_back(child.get());
  }
  // Has to come last: giving up the owning pointer frees this object and its whole subtree, so no
  // member may be touched afterwards.
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    if (it != siblings.end()) siblings.erase(it);  // frees this
  } else if (scene_) {
    scene_->ReleaseRoot(this);  // returned pointer frees this
  }
}

namespace {
GameObject* FindInTree(GameObject* object, const std::function<bool(GameObject*)>& match) {
  // An inactive object hides its whole subtree. As the search starts at a root, checking the own
  // flag at each level equals checking the whole hierarchy, without walking upwards.
  if (!object->IsActiveSelf()) return nullptr;
  if (match(object)) return object;
  for (const auto& child : object->GetChildren()) {
    if (GameObject* found = FindInTree(child.get(), match)) return found;
  }
  return nullptr;
}

GameObject* FindActive(const std::function<bool(GameObject*)>& match) {
  GameObject* found = nullptr;
  Engine::Get().ForEachScene([&](Scene& scene) {
    // Returning from the callback ends only the visit to one scene, so the remaining scenes are
    // skipped by this check.
    if (found) return;
    for (const auto& root : scene.GetRoots()) {
      if ((found = FindInTree(root.get(), match))) return;
    }
  });
  return found;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  return FindActive([name](GameObject* o) { return o->name_ == name; });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  return FindActive([tag](GameObject* o) { return o->tag_ == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  // The predicate collects as a side effect and always answers false, so the search does not stop
  // at the first hit and covers every active object.
  FindActive([&](GameObject* o) {
    if (o->tag_ == tag) out.push_back(o);
    return false;
  });
  return out;
}

}  // namespace engine
