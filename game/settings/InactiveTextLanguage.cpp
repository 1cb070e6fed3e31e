/*
 * Pushes translated strings and fonts straight into a list of labels, first from the saved
 * language and then from two static events. The handlers are registered under `this` while the
 * component is enabled, and removed by the same key.
 */
#include "game/settings/InactiveTextLanguage.h"

#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

void InactiveTextLanguage::Start() { Show(static_cast<EnumLanguages>(SaveData::current().language)); }

void InactiveTextLanguage::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) { Show(l); });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* f) {
    for (const Entry& e : entries)
      if (e.label) e.label->SetFont(f);
  });
}

void InactiveTextLanguage::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

void InactiveTextLanguage::Show(EnumLanguages _language) {
  // An entry with a label but no text keeps its string here, though it still takes font changes.
  for (const Entry& e : entries)
    if (e.label && e.text) e.label->SetText(e.text->GetText(_language));
}

}  // namespace tt::game
