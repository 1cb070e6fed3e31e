#include "engine/core/Scene.h"

#include <algorithm>

namespace tt {

Scene::Scene(std::string sceneName, int index) : name_(std::move(sceneName)), buildIndex_(index) {}

Scene::~Scene() {
  Shutdown();
  // Children hold raw pointers to their parents; drop the links before the objects go.
  components_.clear();
  destroyed_.clear();
  objects_.clear();
}

GameObject* Scene::CreateGameObject(std::string objectName, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, std::move(objectName)));
  GameObject* go = objects_.back().get();
  if (parent) {
    // Wire directly: SetParent would run the activation logic on a half-made object.
    go->transform().parent_ = &parent->transform();
    parent->transform().children_.push_back(&go->transform());
  }
  return go;
}

GameObject* Scene::Find(std::string_view objectName) const {
  for (const auto& o : objects_)
    if (o->name == objectName) return o.get();
  return nullptr;
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->scene() != this || object->destroyed_) return;
  std::vector<GameObject*> subtree{object};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* child : subtree[i]->transform().children()) subtree.push_back(child->gameObject());
  for (GameObject* go : subtree) go->destroyed_ = true;
  // No longer active in the hierarchy: every delivered OnEnable gets its OnDisable.
  for (GameObject* go : subtree)
    for (auto& c : go->components_) RefreshComponent(c.get());
  if (Transform* parent = object->transform().parent()) {
    std::erase(parent->children_, &object->transform());
    object->transform().parent_ = nullptr;
  }
  for (GameObject* go : subtree) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [go](const auto& o) { return o.get() == go; });
    if (it == objects_.end()) continue;
    destroyed_.push_back(std::move(*it));
    objects_.erase(it);
  }
}

void Scene::PurgeDestroyed() {
  if (destroyed_.empty()) return;
  std::erase_if(components_, [](const Component* c) { return c->gameObject()->destroyed_; });
  destroyed_.clear();
}

void Scene::Register(Component* component) {
  components_.push_back(component);
  if (live_) RefreshComponent(component);
}

void Scene::Activate() {
  if (live_) return;
  live_ = true;
  // Awake for all first, then OnEnable, so that every Awake sees a fully built scene.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c->awoken_ && c->gameObject()->activeInHierarchy()) {
      c->awoken_ = true;
      c->Awake();
    }
  }
  for (size_t i = 0; i < count; ++i) RefreshComponent(components_[i]);
}

void Scene::RefreshComponent(Component* c) {
  if (!live_ || shutDown_) return;
  const bool active = c->gameObject()->activeInHierarchy();
  if (active && !c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  const bool shouldBeEnabled = active && c->enabled_;
  if (shouldBeEnabled && !c->enableDelivered_) {
    c->enableDelivered_ = true;
    c->OnEnable();
  } else if (!shouldBeEnabled && c->enableDelivered_) {
    c->enableDelivered_ = false;
    c->OnDisable();
  }
}

void Scene::RefreshHierarchy(GameObject* root) {
  if (!live_ || shutDown_) return;
  // Awake for the whole subtree before any OnEnable, as at scene start. The lists are kept between
  // calls, one pair per nesting level (an Awake or OnEnable may switch objects itself), so pooled
  // objects switched on and off while playing allocate nothing.
  if (refreshScratch_.size() <= refreshDepth_) refreshScratch_.push_back(std::make_unique<RefreshScratch>());
  RefreshScratch& scratch = *refreshScratch_[refreshDepth_];
  struct Depth {
    size_t& depth;
    explicit Depth(size_t& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } nested(refreshDepth_);
  std::vector<GameObject*>& stack = scratch.stack;
  std::vector<Component*>& touched = scratch.touched;
  stack.clear();
  touched.clear();
  stack.push_back(root);
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    for (auto& c : go->components_) touched.push_back(c.get());
    const auto& kids = go->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  for (Component* c : touched) {
    if (!c->awoken_ && c->gameObject()->activeInHierarchy()) {
      c->awoken_ = true;
      c->Awake();
    }
  }
  for (Component* c : touched) RefreshComponent(c);
}

void Scene::StartPending() {
  if (!live_ || shutDown_) return;
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c->started_ && c->enableDelivered_) {
      c->started_ = true;
      c->Start();
    }
  }
}

void Scene::Update() {
  if (!live_ || shutDown_) return;
  PurgeDestroyed();
  StartPending();
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    // A component enabled during this pass waits for its Start in the next frame.
    if (c->enableDelivered_ && c->started_) c->Update();
  }
}

void Scene::LateUpdate() {
  if (!live_ || shutDown_) return;
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->enableDelivered_ && c->started_) c->LateUpdate();
  }
}

void Scene::BroadcastApplicationPause(bool paused) {
  if (!live_ || shutDown_) return;
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i)
    if (components_[i]->awoken_) components_[i]->OnApplicationPause(paused);
}

void Scene::BroadcastApplicationFocus(bool focused) {
  if (!live_ || shutDown_) return;
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i)
    if (components_[i]->awoken_) components_[i]->OnApplicationFocus(focused);
}

void Scene::Shutdown() {
  if (shutDown_) return;
  if (live_) {
    for (Component* c : components_) {
      if (c->enableDelivered_) {
        c->enableDelivered_ = false;
        c->OnDisable();
      }
    }
  }
  shutDown_ = true;
}

}  // namespace tt
