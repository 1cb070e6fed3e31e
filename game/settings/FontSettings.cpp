/*
 * Works out the font for a language's text from the language and the player's choice, and tells
 * listeners through OnFontChange. FontChange and UpdateChineseFont each store one of those two
 * inputs, then Apply derives `font` from both and raises the event. A language change leaves
 * `chosen` alone, so the choice comes back once a language allows it.
 */
#include "game/settings/FontSettings.h"

#include "engine/ui/text/FontCatalog.h"

namespace tt::game {

// Tests a range, so the enum's order matters: a language placed between Chinese and Korean counts
// as CJK.
bool FontSettings::NeedsCjkFont(EnumLanguages _language) {
  const auto v = static_cast<int32_t>(_language);
  return v >= static_cast<int32_t>(EnumLanguages::Chinese) && v <= static_cast<int32_t>(EnumLanguages::Korean);
}

bool FontSettings::DyslexicFontDraws(EnumLanguages _language) {
  return !NeedsCjkFont(_language) && _language != EnumLanguages::Russian;
}

const char* FontSettings::ChainName(EnumLanguages _language, EnumFonts _chosen) {
  switch (_language) {
    case EnumLanguages::Chinese: return ui::kCjkChain;
    case EnumLanguages::ChineseTr: return ui::kTraditionalChineseChain;
    case EnumLanguages::Japanese: return ui::kJapaneseChain;
    case EnumLanguages::Korean: return ui::kKoreanChain;
    default: break;
  }
  return _chosen == EnumFonts::Dyslexic && DyslexicFontDraws(_language) ? ui::kDyslexicChain : ui::kPixelChain;
}

const ui::FontChain* FontSettings::FontFor(EnumLanguages _language, EnumFonts _chosen) const {
  const ui::FontChain* own = nullptr;
  switch (_language) {
    case EnumLanguages::ChineseTr: own = chineseTrFont; break;
    case EnumLanguages::Japanese: own = japaneseFont; break;
    case EnumLanguages::Korean: own = koreanFont; break;
    default: break;
  }
  if (NeedsCjkFont(_language)) return own ? own : chineseFont;
  return _chosen == EnumFonts::Dyslexic && DyslexicFontDraws(_language) ? dyslexicFont : pixelFont;
}

void FontSettings::Apply(bool _always) {
  EnumFonts next = EnumFonts::Pixel;
  if (NeedsCjkFont(language))
    next = EnumFonts::Chinese;
  else if (chosen == EnumFonts::Dyslexic && DyslexicFontDraws(language))
    next = EnumFonts::Dyslexic;
  // `font` is Chinese for every CJK language, so going from Chinese to Korean is no change here;
  // only `_always` gets that event raised.
  const bool changed = next != font;
  font = next;
  if (_always || changed) OnFontChange.Raise(FontFor(language, chosen));
}

void FontSettings::FontChange(EnumFonts _font) {
  // Any value but Dyslexic, Chinese included, is stored as Pixel.
  chosen = _font == EnumFonts::Dyslexic ? EnumFonts::Dyslexic : EnumFonts::Pixel;
  Apply(true);
}

void FontSettings::Update() {
  if (announced) return;
  announced = true;
  if (font == EnumFonts::Dyslexic) OnFontChange.Raise(dyslexicFont);
}

void FontSettings::UpdateChineseFont(EnumLanguages _language) {
  language = _language;
  Apply(NeedsCjkFont(_language));
}

}  // namespace tt::game
