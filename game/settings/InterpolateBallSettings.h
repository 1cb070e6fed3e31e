#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Toggle;
}

namespace tt::game {

class SaveLoadManager;

// Ball position smoothing on or off, kept for saving; the beat clock's ToggleFixTrackPosition is
// bound to the same toggle.
class InterpolateBallSettings : public Component {
 public:
  bool interpolateBall = true;
  ui::Toggle* interpolateToggle = nullptr;
  SaveLoadManager* saveLoadManager = nullptr;

  void ToggleFixPosition(bool _toFix) { interpolateBall = _toFix; }

  void Start() override { LoadInterpolation(); }

 private:
  void LoadInterpolation();
};

}  // namespace tt::game
