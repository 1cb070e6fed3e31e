#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Toggle;
}

namespace tt::game {

class HitErrorBar;

// Whether the playfield shows the hit-error bar under the zones; off until the player switches it
// on. Kept in the settings file (ExtraSettings) by the tab's Save, like the other choices the save
// record has no member for.
class HitErrorBarSettings : public Component {
 public:
  bool shown = false;
  ui::Toggle* toggle = nullptr;
  HitErrorBar* bar = nullptr;  // null where no run is played (previews)

  void Toggle(bool _shown);
  void Start() override;
};

}  // namespace tt::game
