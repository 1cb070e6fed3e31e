/*
 * Keeps one label's text and font in step with two static events. Start fetches the text component
 * and fills it from the save; later broadcasts go through OnLanguage and OnFont. The handlers
 * capture `this`, so OnDisable must remove them from events that do not belong to this object.
 */
#include "game/settings/TextLanguage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

void TextLanguage::Start() {
  textMesh = GetComponent<ui::Text>();
  // The saved language, not a newer unsaved choice: that one reaches this label with the next change.
  if (textMesh && text) textMesh->SetText(text->GetText(static_cast<EnumLanguages>(SaveData::current().language)));
}

void TextLanguage::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) { OnLanguage(l); });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* f) { OnFont(f); });
}

void TextLanguage::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

void TextLanguage::OnLanguage(EnumLanguages _language) {
  // Until Start has fetched the component, a broadcast changes nothing here.
  if (textMesh && text) textMesh->SetText(text->GetText(_language));
}

void TextLanguage::OnFont(const ui::FontChain* _font) {
  // With no text component to set, the log names the object concerned.
  if (textMesh)
    textMesh->SetFont(_font);
  else
    Log::Info(gameObject()->name);
}

}  // namespace tt::game
