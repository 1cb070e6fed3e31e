#pragma once
#include "engine/core/Component.h"

namespace tt::ui {
class Dropdown;
}

namespace tt::game {

class FontSettings;

// The font choice (pixel or dyslexia-friendly) as a drop-down that shows the font in force: when a
// language moves the font to or from the CJK one, the choice shown follows, so the player can
// always pick the dyslexia-friendly font again.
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
