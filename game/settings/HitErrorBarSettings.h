#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tt::ui {
class Toggle;
}

namespace tt::game {

// Whether the playfield shows the hit-error bar under the zones; off until the player switches it
// on. Kept in the settings file (ExtraSettings) by the tab's Save, like the other choices the save
// record has no member for.
class HitErrorBarSettings : public Component {
 public:
  bool shown = false;
  ui::Toggle* toggle = nullptr;
  // The choice, at start and at each toggle: the playfield's bar follows it (none in previews).
  Event<bool> OnShownChanged;

  void Toggle(bool _shown);
  void Start() override;
};

}  // namespace tt::game
