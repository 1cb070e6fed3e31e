#include "game/settings/LanguageSettings.h"

#include <algorithm>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/settings/FontSettings.h"
#include "game/input/KeyBindings.h"

namespace tt::game {

void LanguageSettings::Start() { LoadLanguage(); }

void LanguageSettings::Update() {
  // Labels enabled by the first frame all hear the language once, whatever they showed before.
  if (!forceUpdated) {
    ForceUpdateLanguage(language);
    forceUpdated = true;
  }
  // Debug key: every listening label in Korean and the CJK font, and back to the language in force
  // at the next press, so nothing (the font's rule for the language) stays Korean after the look.
  if (KeyBindings::DebugKeyDown(KeyCode::C)) {
    koreanLook = !koreanLook;
    ForceUpdateLanguage(koreanLook ? EnumLanguages::Korean : language);
  }
}

void LanguageSettings::LoadLanguage() {
  language = static_cast<EnumLanguages>(SaveData::current().language);
  // Notifies the drop-down's action only when the index really changes.
  if (dropdown) dropdown->SetValue(static_cast<int>(language));
}

void LanguageSettings::DropdownLanguageChange(ui::Dropdown* _dropdown) {
  if (!_dropdown) return;
  ChangeLanguage(static_cast<EnumLanguages>(_dropdown->value()));
  CheckIfChangedFirstTime();
}

void LanguageSettings::ChangeLanguage(EnumLanguages _language) {
  language = _language;
  koreanLook = false;
  OnLanguageChange.Raise(_language);
  if (fontSettings) fontSettings->UpdateChineseFont(language);
  ChangeLanguageUI();
}

void LanguageSettings::ChangeLanguageUI() {
  if (!languageUI || !dropdown) return;
  const int index = static_cast<int>(language);
  if (index >= 0 && index < static_cast<int>(dropdown->options.size()))
    languageUI->SetText(dropdown->options[static_cast<size_t>(index)].text);
}

void LanguageSettings::ForceUpdateLanguage(EnumLanguages _language) {
  OnLanguageChange.Raise(_language);
  if (fontSettings) fontSettings->UpdateChineseFont(_language);
}

void LanguageSettings::CheckIfChangedFirstTime() {
  SaveData& record = SaveData::current();
  if (record.LanguageWasChanged()) return;
  // The record's language is the saved one still: only the flag is new in this save.
  record.LanguageWasChanged(true);
  if (saveLoadManager) saveLoadManager->SaveGame();
}

}  // namespace tt::game
