#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Dropdown;
}

namespace tt::game {

class FontSettings;

// The font choice (pixel or dyslexia-friendly) as a drop-down that shows the player's choice, also
// while a language keeps its own font.
class FontDropdown : public Component {
 public:
  FontSettings* fontSettings = nullptr;

  void Start() override { Show(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show();
  ui::Dropdown* dropdown = nullptr;
};

}  // namespace tt::game
