#pragma once
#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::ui {
class Dropdown;
class Text;
}  // namespace tt::ui

namespace tt::game {

class SaveLoadManager;

// The screen orientation the player asked for: auto rotation, portrait or landscape.
class OrientationSettings : public Component {
 public:
  EnumOrientations orientation = EnumOrientations::Auto;
  SaveLoadManager* saveLoadManager = nullptr;
  ui::Dropdown* dropdown = nullptr;  // the three options in EnumOrientations order
  ui::Text* orientationUI = nullptr;

  void DropdownOrientationChange(ui::Dropdown* _dropdown);

  void Start() override { LoadOrientation(); }

 private:
  void LoadOrientation();
  void SaveOrientation() {}
};

}  // namespace tt::game
