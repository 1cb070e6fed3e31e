#include "game/settings/DropdownLanguage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

void DropdownLanguage::Start() {
  dropdown = GetComponent<ui::Dropdown>();
  ChangeOptionsTexts(static_cast<EnumLanguages>(SaveData::current().language));
}

void DropdownLanguage::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) { ChangeOptionsTexts(l); });
}

void DropdownLanguage::OnDisable() { LanguageSettings::OnLanguageChange.Remove(this); }

void DropdownLanguage::ChangeOptionsTexts(EnumLanguages _language) {
  if (!dropdown) return;
  // A designer list longer than the options would write past them: the extra entries are left out.
  const size_t n = std::min(textArray.size(), dropdown->options.size());
  for (size_t i = 0; i < n; ++i)
    if (textArray[i]) dropdown->options[i].text = textArray[i]->GetText(_language);
  // The closed drop-down's caption is a label on screen like any other: left alone it would name
  // the chosen option in the previous language until the choice changes.
  dropdown->RefreshShownValue();
}

}  // namespace tt::game
