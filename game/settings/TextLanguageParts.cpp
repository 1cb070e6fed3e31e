/*
 * Builds one label's text from a list of parts, at start in the saved language and then on each
 * language broadcast while enabled. Compose makes the whole string anew and changes no member, so
 * a label never mixes languages from two broadcasts. A font broadcast leaves the text alone.
 */
#include "game/settings/TextLanguageParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

std::string TextLanguageParts::Compose(EnumLanguages _language) const {
  std::string out;
  for (const Part& part : parts) {
    std::string piece = part.text ? part.text->GetText(_language) : part.fixed;
    // The fills run in list order, on fixed pieces too, so a later one also applies to words an
    // earlier one put in.
    for (const auto& [placeholder, words] : fills) {
      // An empty placeholder is found at every position, and the loop below would never end.
      if (placeholder.empty()) continue;
      // The search goes on after the inserted words, so replacing "{n}" with "a{n}" happens once
      // per place.
      for (size_t at = piece.find(placeholder); at != std::string::npos;
           at = piece.find(placeholder, at + words.size()))
        piece.replace(at, placeholder.size(), words);
    }
    out += piece;
  }
  return out;
}

void TextLanguageParts::Start() {
  textMesh = GetComponent<ui::Text>();
  if (textMesh) textMesh->SetText(Compose(static_cast<EnumLanguages>(SaveData::current().language)));
}

void TextLanguageParts::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) {
    if (textMesh) textMesh->SetText(Compose(l));
  });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* f) {
    if (textMesh)
      textMesh->SetFont(f);
    else
      Log::Info(gameObject()->name);
  });
}

void TextLanguageParts::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

}  // namespace tt::game
