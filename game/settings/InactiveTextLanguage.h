#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::ui {
class FontChain;
class Text;
}  // namespace tt::ui

namespace tt::game {

struct TextSO;

// Labels that the game hides and shows again as play goes on (the win screen's buttons by the kind
// of run, the continue buttons by the pause). A TextLanguage on them would miss every change made
// while they are hidden and come back in a language the rest of the screen has left; listed here,
// on an always-enabled object, they follow the language and the font even while hidden.
class InactiveTextLanguage : public Component {
 public:
  struct Entry {
    ui::Text* label = nullptr;
    const TextSO* text = nullptr;
  };
  std::vector<Entry> entries;

  void Start() override;  // the saved language, as every label starts
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(EnumLanguages _language);
};

}  // namespace tt::game
