#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::ui {
class Dropdown;
}

namespace tt::game {

struct TextSO;

// A drop-down whose option texts, and the caption naming the chosen one, follow the language.
class DropdownLanguage : public Component {
 public:
  std::vector<TextSO*> textArray;  // option i's text; the drop-down has at least as many options

  void ChangeOptionsTexts(EnumLanguages _language);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  ui::Dropdown* dropdown = nullptr;
};

}  // namespace tt::game
