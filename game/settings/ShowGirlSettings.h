#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Toggle;
}

namespace tt::game {

class SaveLoadManager;

// Whether the girl is drawn; the girl's own ShowGirl is bound to the same toggle.
class ShowGirlSettings : public Component {
 public:
  bool showGirl = true;
  ui::Toggle* showGirlToggle = nullptr;
  SaveLoadManager* saveLoadManager = nullptr;

  void ToggleShowGirl(bool _show) { showGirl = _show; }

  void Start() override { LoadShowGirl(); }

 private:
  void LoadShowGirl();
};

}  // namespace tt::game
