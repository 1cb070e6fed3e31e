#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::ui {
class FontChain;
class Text;
}  // namespace tt::ui

namespace tt::game {

struct TextSO;

// A label made of several texts and fixed pieces (a title, paragraphs, names that are never
// translated), following the language and the font like a TextLanguage: the saved language at
// start, then every broadcast while enabled.
class TextLanguageParts : public Component {
 public:
  struct Part {
    const TextSO* text = nullptr;  // shown in the language; null: `fixed` as it stands
    std::string fixed;
  };
  std::vector<Part> parts;
  // Placeholders in the texts and the fixed words that replace them in every language.
  std::vector<std::pair<std::string, std::string>> fills;

  // The label's text in `_language`.
  std::string Compose(EnumLanguages _language) const;
  // Writes the label again in the language it shows, after a change to the parts.
  void Refresh();
  ui::Text* TextMesh() const { return textMesh; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  ui::Text* textMesh = nullptr;
  EnumLanguages language = EnumLanguages::English;  // the one the label shows
};

}  // namespace tt::game
