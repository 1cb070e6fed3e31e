/*
 * Writes the current stage's phrase into the label on the same object. While enabled, it rewrites
 * the text on a stage or language change and swaps only the font on a font change. Start takes the
 * label and writes the first text, so earlier events change nothing.
 */
#include "game/story/ChatPhrase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/story/StoryManager.h"

namespace tt::game {

void PhraseLanguage::Start() {
  textMesh = GetComponent<ui::Text>();
  ShowPhraseInForce();
}

void PhraseLanguage::OnEnable() {
  StoryManager::OnStageChange.Add(this, [this](int) { ShowPhraseInForce(); });
  // Uses the language carried by the event, so the text follows even when languageSettings is not
  // set.
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) { ShowPhrase(l); });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* f) { OnFont(f); });
}

void PhraseLanguage::OnDisable() {
  StoryManager::OnStageChange.Remove(this);
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

void PhraseLanguage::ShowPhraseInForce() {
  // English stands in when no settings object is bound.
  ShowPhrase(languageSettings ? languageSettings->language : EnumLanguages::English);
}

void PhraseLanguage::ShowPhrase(EnumLanguages _language) {
  if (!textMesh || !stageContainer || !stageContainer->currentStage) return;
  const TextSO* phrase = stageContainer->currentStage->phrase;
  // A stage without a phrase leaves the previous text standing.
  if (phrase) textMesh->SetText(phrase->GetText(_language));
}

void PhraseLanguage::OnFont(const ui::FontChain* _font) {
  if (textMesh)
    textMesh->SetFont(_font);
  else
    Log::Info(gameObject()->name);
}

}  // namespace tt::game
