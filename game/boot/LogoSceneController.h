#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"

namespace tt {
class AsyncOperation;
class GameObject;
namespace ui {
class Slider;
}
}  // namespace tt

namespace tt::game {

// The logo scene's second loader: unloads the logo scene and adds the main and ending scenes to the
// running game, the bar following the sum of the three operations.
class LogoSceneController : public Component {
 public:
  GameObject* loadingScreen = nullptr;
  ui::Slider* loadingBar = nullptr;

  void Start() override;
  void Update() override;

  // Bound by the scene data to the end of the logo sequence when this loader is the one in use.
  void LoadMainScene();
  // Shows the loading screen and follows these operations from this frame on (LoadMainScene passes
  // its three).
  void Follow(std::vector<AsyncOperation*> _operations);
  bool loading() const { return following; }
  float totalProgress() const { return totalSceneProgress; }

 private:
  void Step();
  std::vector<AsyncOperation*> scenesLoading;
  float totalSceneProgress = 0.0f;
  std::size_t index = 0;
  bool following = false;
  long steppedAt = -1;
};

}  // namespace tt::game
