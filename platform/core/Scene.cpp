/*
 * Owns a tree of objects through its roots and keeps flat, non-owning lists of their components
 * for the frame to walk. Register appends a component to those lists with a rising order number;
 * Unregister nulls its slots, and CompactComponents closes the gaps later, when no list is being
 * walked. Components that go live wait in waitingToStart_ until RunStarts moves them to starting_
 * and starts them by order number. A root changes scene by ReleaseRoot on the old one, then
 * AdoptRoot on the new one.
 */
#include "platform/core/Scene.h"

#include "platform/core/Reflection.h"

#include <algorithm>
#include <atomic>
#include "platform/core/Assert.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Objects go before the systems they registered with (bodies before the physics world).
  tearingDown_ = true;
  // tearingDown_ is already set, so an Unregister or ForgetMoved call made as objects die leaves
  // the lists alone.
  roots_.clear();
  systemByType_.clear();
  systems_.clear();
}

GameObject* Scene::CreateObject(std::string name) {
  roots_.push_back(std::make_unique<GameObject>(std::move(name), this));
  return roots_.back().get();
}

GameObject* Scene::FindRoot(std::string_view name) const {
  for (const auto& root : roots_) {
    if (root->GetName() == name) return root.get();
  }
  return nullptr;
}

GameObject* Scene::FindPath(std::string_view path) const {
  // For "Car/Body/Wheel" the root is "Car" and the rest, "Body/Wheel", is looked up below it;
  // without a slash, substr takes the whole path. Only the first root of that name is searched.
  const size_t slash = path.find('/');
  GameObject* root = FindRoot(path.substr(0, slash));
  if (root == nullptr || slash == std::string_view::npos) return root;
  Transform* t = root->GetTransform().Find(path.substr(slash + 1));
  return t ? &t->GetGameObject() : nullptr;
}

namespace {
GameObject* FindNamed(GameObject* object, std::string_view name, bool includeInactive) {
  // An inactive object hides its whole subtree, so on a walk from the roots checking each object's
  // own flag is enough.
  if (!includeInactive && !object->IsActiveSelf()) return nullptr;
  if (object->GetName() == name) return object;
  for (const auto& child : object->GetChildren()) {
    if (GameObject* found = FindNamed(child.get(), name, includeInactive)) return found;
  }
  return nullptr;
}
}  // namespace

GameObject* Scene::FindByName(std::string_view name, bool includeInactive) const {
  for (const auto& root : roots_) {
    if (GameObject* found = FindNamed(root.get(), name, includeInactive)) return found;
  }
  return nullptr;
}

namespace {
// One count for every scene, so a scene's version never repeats, not even in a later scene.
uint64_t NextComponentsVersion() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

// Appending with a growing order_ keeps the lists sorted by it. A component moved from another
// scene gets a new number here.
void Scene::Register(Component* component) {
  componentsVersion_ = NextComponentsVersion();
  component->order_ = nextOrder_++;
  components_.push_back(component);
  const ClassInfo::Hooks& hooks = component->GetClass().hooks;
  if (hooks.fixedUpdate) hookLists_[static_cast<size_t>(Hook::FixedUpdate)].push_back(component);
  if (hooks.update) hookLists_[static_cast<size_t>(Hook::Update)].push_back(component);
  if (hooks.lateUpdate) hookLists_[static_cast<size_t>(Hook::LateUpdate)].push_back(component);
  if (component->live_ && !component->started_) QueueStart(component);
}

void Scene::Unregister(Component* component) {
  if (tearingDown_) return;
  componentsVersion_ = NextComponentsVersion();
  // Leave gaps rather than erase: a frame may be walking these lists right now.
  auto leaveGap = [&](std::vector<Component*>& list) {
    auto it = std::find(list.begin(), list.end(), component);
    if (it == list.end()) return;
    *it = nullptr;
    componentsHaveGaps_ = true;
  };
  leaveGap(components_);
  for (auto& list : hookLists_) leaveGap(list);
  leaveGap(starting_);
  std::erase(waitingToStart_, component);
}

void Scene::QueueStart(Component* component) {
  if (std::find(waitingToStart_.begin(), waitingToStart_.end(), component) == waitingToStart_.end()) {
    waitingToStart_.push_back(component);
  }
}

void Scene::RunStarts() {
  // A Start that calls back in finds starting_ non-empty, since the slot being started stays
  // there, and returns.
  if (waitingToStart_.empty() || !starting_.empty()) return;
  const auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
  // After order 5 is taken the cursor is 6: if 3 and 8 then go live, 8 joins this pass and 3 stays
  // queued for the next call.
  uint64_t cursor = 0;
  size_t next = 0;
  while (true) {
    if (!waitingToStart_.empty()) {
      // Gone live meanwhile: ahead of the cursor it joins this pass in its place, behind it the next.
      auto behind = std::partition(waitingToStart_.begin(), waitingToStart_.end(),
                                   [cursor](const Component* c) { return c->order_ < cursor; });
      if (behind != waitingToStart_.end()) {
        starting_.erase(starting_.begin(), starting_.begin() + static_cast<std::ptrdiff_t>(next));
        next = 0;
        starting_.insert(starting_.end(), behind, waitingToStart_.end());
        waitingToStart_.erase(behind, waitingToStart_.end());
        // Gaps must go before the sort, since byOrder reads through the pointers.
        std::erase(starting_, nullptr);
        std::sort(starting_.begin(), starting_.end(), byOrder);
      }
    }
    if (next == starting_.size()) break;
    Component* c = starting_[next++];
    if (c == nullptr) continue;
    cursor = c->order_ + 1;
    // One that went out again waits until it is live once more.
    if (c->started_ || !c->live_) continue;
    // Set before the call, so a component queued again from its own Start is skipped.
    c->started_ = true;
    c->Start();
  }
  starting_.clear();
}

void Scene::CompactComponents() {
  if (!componentsHaveGaps_) return;
  std::erase(components_, nullptr);
  for (auto& list : hookLists_) std::erase(list, nullptr);
  componentsHaveGaps_ = false;
}

std::vector<GameObject*> Scene::TakeMoved() {
  std::vector<GameObject*> moved;
  moved.swap(moved_);
  for (GameObject* o : moved) o->moveNoted_ = false;
  return moved;
}

void Scene::ForgetMoved(GameObject* object) {
  object->moveNoted_ = false;
  if (tearingDown_) return;
  moved_.erase(std::remove(moved_.begin(), moved_.end(), object), moved_.end());
}

void Scene::SetSceneRecursive(GameObject* object) {
  Scene* old = object->scene_;
  // The pending move follows the object: off the old scene's list first, then noted again with
  // scene_ already set to this one.
  if (object->moveNoted_ && old != this) {
    if (old) old->ForgetMoved(object);
    object->scene_ = this;
    object->NoteMoved();
  }
  for (auto& c : object->components_) {
    if (old && old != this) old->Unregister(c.get());
    if (old != this) Register(c.get());
  }
  object->scene_ = this;
  for (auto& child : object->children_) SetSceneRecursive(child.get());
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> root) {
  COACHLINE_ASSERT(root && root->parent_ == nullptr, "only a root object can be adopted");
  SetSceneRecursive(root.get());
  roots_.push_back(std::move(root));
}

// Leaves scene_ and the registrations as they were; AdoptRoot undoes them through scene_, so this
// scene must outlive that call.
std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& p) { return p.get() == root; });
  COACHLINE_ASSERT(it != roots_.end(), "not a root of this scene");
  std::unique_ptr<GameObject> out = std::move(*it);
  roots_.erase(it);
  return out;
}

}  // namespace engine
