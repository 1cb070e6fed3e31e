/*
 * Ties components to a node that owns them and lets them be found by type. AddComponent builds the
 * component and hands it to Attach, which stores it and registers it with the scene; lookups then
 * scan the stored list, and the child search follows the transforms downwards.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace tt {

class Scene;

// A named node of a scene. Owns its components; its transform holds the hierarchy.
class GameObject {
 public:
  GameObject(Scene* scene, std::string name);
  // The transform is built with this object's address and components point back to it, so a copy
  // would leave them tied to the wrong object.
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  std::string name;
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    // Ownership moves to the object here; the returned pointer is only borrowed.
    Attach(std::move(owned));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    // The cast also matches derived types, and the component attached first wins.
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const;  // this object first, then descendants depth-first

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool activeSelf() const { return activeSelf_; }
  bool destroyed() const { return destroyed_; }  // Scene::Destroy was called on it or a parent
  bool activeInHierarchy() const;
  void SetActive(bool value);

 private:
  friend class Scene;
  void Attach(std::unique_ptr<Component> component);

  Scene* scene_;
  Transform transform_;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponentInChildren() const {
  if (auto* t = GetComponent<T>()) return t;
  // Inactive children are searched too, since no active flag is checked.
  for (Transform* child : transform_.children())
    if (auto* t = child->gameObject()->GetComponentInChildren<T>()) return t;
  return nullptr;
}

// Defined here rather than beside its declaration because it needs the complete GameObject.
template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace tt
