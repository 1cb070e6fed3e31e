#pragma once
#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::ui {
class FontChain;
class Text;
}  // namespace tt::ui

namespace tt::game {

struct StageContainerSO;
class LanguageSettings;

// The chat's message: the phrase of the stage the next run will play, in the language and font in
// force.
class PhraseLanguage : public Component {
 public:
  StageContainerSO* stageContainer = nullptr;
  LanguageSettings* languageSettings = nullptr;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowPhrase(EnumLanguages _language);
  void ShowPhraseInForce();
  void OnFont(const ui::FontChain* _font);
  ui::Text* textMesh = nullptr;  // the label on the same object, taken before the first frame
};

}  // namespace tt::game
