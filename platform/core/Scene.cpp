#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Objects go before the systems they registered with (bodies before the physics world).
  tearingDown_ = true;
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
  const size_t slash = path.find('/');
  GameObject* root = FindRoot(path.substr(0, slash));
  if (root == nullptr || slash == std::string_view::npos) return root;
  Transform* t = root->GetTransform().Find(path.substr(slash + 1));
  return t ? &t->GetGameObject() : nullptr;
}

namespace {
GameObject* FindNamed(GameObject* object, std::string_view name, bool includeInactive) {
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

void Scene::Unregister(Component* component) {
  if (tearingDown_) return;
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) {
    // Leave a gap rather than erase: a frame may be walking this list right now.
    *it = nullptr;
    componentsHaveGaps_ = true;
  }
}

void Scene::CompactComponents() {
  if (!componentsHaveGaps_) return;
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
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
  assert(root && root->parent_ == nullptr);
  SetSceneRecursive(root.get());
  roots_.push_back(std::move(root));
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& p) { return p.get() == root; });
  assert(it != roots_.end() && "not a root of this scene");
  std::unique_ptr<GameObject> out = std::move(*it);
  roots_.erase(it);
  return out;
}

}  // namespace engine
