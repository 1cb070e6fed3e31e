#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace tt {

class GameObject;

// Position, scale and rotation of an object relative to its parent, and the object's place among
// its siblings (the order children are drawn and found in).
class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vector3 localPosition{};
  Vector3 localScale{1.0f, 1.0f, 1.0f};
  Vector3 localEulerAngles{};  // degrees, applied Z, then X, then Y

  GameObject* gameObject() const { return gameObject_; }

  Vector3 position() const;  // world position
  void SetPosition(Vector3 world);
  Matrix34 LocalToWorld() const;
  Matrix34 LocalMatrix() const { return Matrix34::TRS(localPosition, localEulerAngles, localScale); }
  Vector3 lossyScale() const;

  Transform* parent() const { return parent_; }
  // Keeps the local values; the world position moves with the new parent (worldPositionStays false).
  void SetParent(Transform* newParent);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view childName) const;  // direct children only
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  const std::vector<Transform*>& children() const { return children_; }

 private:
  friend class Scene;
  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace tt
