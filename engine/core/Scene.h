#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace tt {

// Owns the objects of one scene and drives their components' lifecycle.
class Scene {
 public:
  Scene(std::string name, int buildIndex);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  // Disables everything that is enabled first, so every OnEnable subscription is undone.
  ~Scene();

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  GameObject* CreateGameObject(std::string objectName, GameObject* parent = nullptr);
  GameObject* Find(std::string_view objectName) const;  // first object of that name, creation order
  // Removes an object and its children from the scene: at once they are disabled (OnDisable where
  // OnEnable was delivered), detached from their parent and no longer found; the memory goes at the
  // start of the next Update pass, so a component may destroy objects from its own hooks.
  void Destroy(GameObject* object);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  template <class T>
  T* FindObjectOfType() const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }

  // Brings the scene to life: Awake for every component on an active object, then OnEnable for the
  // enabled ones. Until then components may be added and wired freely without hooks running.
  void Activate();
  bool isLive() const { return live_; }

  // Start for every enabled component that has not had it yet, in creation order (the first Update
  // does this itself; a scene loaded behind another may have it run earlier).
  void StartPending();

  // One frame: pending Starts, then Update, then LateUpdate, each in creation order.
  void Update();
  void LateUpdate();

  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationFocus(bool focused);

  // Disables every component (OnDisable where OnEnable was delivered) without destroying anything.
  void Shutdown();

 private:
  friend class GameObject;
  friend class Component;

  void Register(Component* component);
  void RefreshHierarchy(GameObject* root);  // after an activation change below root
  void RefreshComponent(Component* component);

  std::string name_;
  int buildIndex_;
  bool live_ = false;
  bool shutDown_ = false;
  void PurgeDestroyed();

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order
  struct RefreshScratch {
    std::vector<GameObject*> stack;
    std::vector<Component*> touched;
  };
  std::vector<std::unique_ptr<RefreshScratch>> refreshScratch_;  // one per nesting level
  size_t refreshDepth_ = 0;
  std::vector<std::unique_ptr<GameObject>> destroyed_;  // freed at the next Update
};

}  // namespace tt
