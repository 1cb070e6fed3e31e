#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace tt::ui {
class FontChain;
class Text;
}  // namespace tt::ui

namespace tt::game {

// Keeps the listed labels in the font in force even while they or their parents are disabled.
// Lives on an object that stays enabled.
class UpdateInactiveText : public Component {
 public:
  std::vector<ui::Text*> texts;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tt::game
