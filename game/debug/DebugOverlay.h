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
  // Whether the tools show: set by the app from --debug and flipped by F3 in any scene, so it holds
  // for the rest of the launch (F3 pressed on the logo still holds in the game).
  static inline bool showAtStart = false;
  GameObject* panel = nullptr;

  // --debug, or F3 pressed to show the labels; the debug shortcuts act only then.
  static bool ToolsOn() { return showAtStart; }

  void Start() override;
  void Update() override;

 private:
  void Show();
};

}  // namespace tt::game
