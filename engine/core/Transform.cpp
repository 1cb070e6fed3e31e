/*
 * Links objects into a tree through parent_ and children_, and works out world values by walking
 * up to the root on each call, with nothing cached. SetParent and SetSiblingIndex edit the
 * parent's child list, whose order gives the sibling index.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace tt {

Matrix34 Transform::LocalToWorld() const {
  const Matrix34 local = LocalMatrix();
  return parent_ ? parent_->LocalToWorld() * local : local;
}

Vector3 Transform::position() const {
  // The parent's matrix is enough, since this object's own rotation and scale do not move its
  // origin.
  return parent_ ? parent_->LocalToWorld().MultiplyPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  localPosition = parent_ ? parent_->LocalToWorld().Inverse().MultiplyPoint(world) : world;
}

// Combines scales only and leaves rotation out, so under a rotated parent with uneven scale the
// result is approximate.
Vector3 Transform::lossyScale() const {
  const Vector3 mine = localScale;
  return parent_ ? Vector3::Scale(parent_->lossyScale(), mine) : mine;
}

void Transform::SetParent(Transform* newParent) {
  if (newParent == parent_ || newParent == this) return;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (gameObject_ && gameObject_->scene()) gameObject_->SetActive(gameObject_->activeSelf());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->gameObject_ && c->gameObject_->name == childName) return c;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  std::erase(sib, this);
  // Clamped after the removal, when the list is one shorter: with three siblings, SetAsLastSibling
  // passes 3, which becomes 2, and the insert lands at the end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

}  // namespace tt
