#pragma once
#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::ui {
class FontChain;
class Text;
}  // namespace tt::ui

namespace tt::game {

struct TextSO;

// A static label in the language and font in force. It follows the changes only while enabled: a
// label disabled during a change shows the old text until the next one.
class TextLanguage : public Component {
 public:
  TextSO* text = nullptr;

  ui::Text* TextMesh() const { return textMesh; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLanguage(EnumLanguages _language);
  void OnFont(const ui::FontChain* _font);
  ui::Text* textMesh = nullptr;
};

}  // namespace tt::game
