#pragma once

namespace tt {

class GameObject;
class Transform;
class Scene;

// Base of every behaviour. The scene calls the lifecycle hooks with these guarantees:
// Awake once, when the object is first active in the hierarchy of a live scene (even if the component
// itself is disabled); OnEnable/OnDisable on every change of "active and enabled"; Start once before
// the first Update; Update and LateUpdate each frame while active and enabled.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // True when the component is enabled and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable sent and not yet matched by OnDisable
};

}  // namespace tt
