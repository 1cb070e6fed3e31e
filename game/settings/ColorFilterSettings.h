#pragma once
#include "engine/core/Component.h"
#include "engine/render/ColorFilter.h"

namespace tt::ui {
class Dropdown;
}

namespace tt::game {

class ColorblindEffect;

// The colour-blind filter's switch in the settings: the choice acts on the frame at once and reaches
// the extra settings file only through the settings' save action, like every other panel.
class ColorFilterSettings : public Component {
 public:
  ColorVision colorFilter = ColorVision::Normal;  // the choice in force; the scene sets the loaded one
  ui::Dropdown* dropdown = nullptr;               // off, protan, deutan: in ColorVision order
  ColorblindEffect* colorblindEffect = nullptr;   // null: the scene's own, found at start

  // The drop-down's value-changed action.
  void DropdownColorFilterChange(ui::Dropdown* _dropdown);
  // The player picked a filter since the start. Until then the save action leaves the file's choice
  // alone, so a filter given on the command line for one run is not kept by saving other settings.
  bool ChosenByPlayer() const { return chosenByPlayer; }

  void Start() override;

 private:
  void Apply();
  bool chosenByPlayer = false;
};

}  // namespace tt::game
