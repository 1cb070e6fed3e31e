/*
 * Hands each font broadcast straight to the listed labels, so they need no subscription of their
 * own; null entries are skipped.
 */
#include "game/settings/UpdateInactiveText.h"

#include "engine/ui/Text.h"
#include "game/settings/FontSettings.h"

namespace tt::game {

void UpdateInactiveText::OnEnable() {
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* font) {
    for (ui::Text* label : texts)
      if (label) label->SetFont(font);
  });
}

void UpdateInactiveText::OnDisable() { FontSettings::OnFontChange.Remove(this); }

}  // namespace tt::game
