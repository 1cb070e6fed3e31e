#include "game/settings/FontDropdown.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "game/settings/FontSettings.h"

namespace tt::game {

void FontDropdown::OnEnable() {
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain*) { Show(); });
}

void FontDropdown::OnDisable() { FontSettings::OnFontChange.Remove(this); }

void FontDropdown::Show() {
  if (!dropdown) dropdown = GetComponent<ui::Dropdown>();
  if (!dropdown || !fontSettings) return;
  // The player's choice, also where the language keeps its own font: the CJK fonts are the
  // language's, not a choice.
  dropdown->SetValueWithoutNotify(fontSettings->chosen == EnumFonts::Dyslexic ? 1 : 0);
}

}  // namespace tt::game
