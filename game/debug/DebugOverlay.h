#pragma once
#include "engine/core/Component.h"

namespace tt {
class GameObject;
}

namespace tt::game {

// Shows and hides the debug labels (frame rate, resolution) on F3; they start shown when the game
// was started with --debug. Lives outside the labels' panel so it keeps listening while they hide.
// While they show, the debug tools are on: the debug shortcuts act only then.
class DebugOverlay : public Component {
 public:
  static inline bool showAtStart = false;  // set by the app from --debug
  GameObject* panel = nullptr;

  // --debug, or F3 pressed to show the labels (in a scene without them, --debug alone).
  static bool ToolsOn() { return live_ ? shown_ : showAtStart; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  static inline const DebugOverlay* live_ = nullptr;
  static inline bool shown_ = false;
};

}  // namespace tt::game
