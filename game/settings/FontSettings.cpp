/*
 * Turns a font choice or a language into one of three font chains and raises it to the listening
 * labels. `font` remembers the result, which is how a later language change tells a CJK font from
 * a player's choice.
 */
#include "game/settings/FontSettings.h"

namespace tt::game {

// A range test, so it holds only while the CJK languages stay together in the enum, from Chinese
// to Korean.
bool FontSettings::NeedsCjkFont(EnumLanguages _language) {
  const auto v = static_cast<int32_t>(_language);
  return v >= static_cast<int32_t>(EnumLanguages::Chinese) && v <= static_cast<int32_t>(EnumLanguages::Korean);
}

void FontSettings::FontChange(EnumFonts _font) {
  font = _font;
  const ui::FontChain* chosen = pixelFont;
  if (_font == EnumFonts::Dyslexic) chosen = dyslexicFont;
  else if (_font == EnumFonts::Chinese) chosen = chineseFont;
  OnFontChange.Raise(chosen);
}

void FontSettings::Update() {
  if (announced) return;
  announced = true;
  if (font == EnumFonts::Dyslexic) FontChange(font);
}

void FontSettings::UpdateChineseFont(EnumLanguages _language) {
  if (NeedsCjkFont(_language)) {
    // This overwrites a Dyslexic choice, so leaving the CJK languages later gives Pixel, not
    // Dyslexic.
    font = EnumFonts::Chinese;
    OnFontChange.Raise(chineseFont);
  } else if (font == EnumFonts::Chinese) {
    font = EnumFonts::Pixel;
    OnFontChange.Raise(pixelFont);
  }
}

}  // namespace tt::game
