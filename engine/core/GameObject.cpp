/*
 * Stores changes to objects and components and passes them on to the scene, which is told only
 * after the new state is in place. Without a scene, only the state changes.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace tt {

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (gameObject_ && gameObject_->scene()) gameObject_->scene()->RefreshComponent(this);
}

GameObject::GameObject(Scene* scene, std::string objectName)
    : name(std::move(objectName)), scene_(scene), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  // A destroyed object counts as inactive at once, whatever its flags; otherwise one inactive
  // ancestor is enough to switch it off.
  if (destroyed_) return false;
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  activeSelf_ = value;
  if (scene_) scene_->RefreshHierarchy(this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  // The back pointer and ownership are set before Register, so the scene receives a component that
  // already belongs to its object.
  components_.push_back(std::move(component));
  if (scene_) scene_->Register(raw);
}

}  // namespace tt
