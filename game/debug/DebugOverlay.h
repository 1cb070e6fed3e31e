#pragma once
#include "engine/core/Component.h"

namespace tt {
class GameObject;
}

namespace tt::game {

// Shows and hides the debug labels (frame rate, resolution) on F3; they start shown when the game
// was started with --debug. Lives outside the labels' panel so it keeps listening while they hide.
class DebugOverlay : public Component {
 public:
  static inline bool showAtStart = false;  // set by the app from --debug
  GameObject* panel = nullptr;

  void Start() override;
  void Update() override;
};

}  // namespace tt::game
