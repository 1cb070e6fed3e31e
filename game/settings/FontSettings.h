#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/types/Enums.h"

namespace tt::ui {
class FontChain;
}

namespace tt::game {

using FontChangeDelegate = void(const ui::FontChain* _font);

// The text font in force. Labels that follow the font listen to OnFontChange. The player's choice
// (pixel or dyslexia-friendly) is kept in the extra settings file by the settings' save action; the
// scene sets `chosen` (and `font`) from it before start, and the language's rule applies on top:
// Chinese, Japanese and Korean are drawn in a font of their own script's forms, and a language
// whose letters the dyslexia-friendly font lacks keeps its own font while that choice waits for
// a language it can draw.
class FontSettings : public Component {
 public:
  static inline Event<const ui::FontChain*> OnFontChange;

  EnumFonts font = EnumFonts::Pixel;    // in force: Chinese stands for the CJK language's own font
  EnumFonts chosen = EnumFonts::Pixel;  // the player's choice, Pixel or Dyslexic, whatever the language
  const ui::FontChain* pixelFont = nullptr;
  const ui::FontChain* chineseFont = nullptr;  // Simplified Chinese; the fallback of the three below
  const ui::FontChain* japaneseFont = nullptr;
  const ui::FontChain* koreanFont = nullptr;
  const ui::FontChain* chineseTrFont = nullptr;
  const ui::FontChain* dyslexicFont = nullptr;

  // A font the player chose, kept for every language that it can draw.
  void FontChange(EnumFonts _font);
  // A new language in force: Chinese, Japanese and Korean take their own font every time they are
  // broadcast; leaving them goes back to the player's choice.
  void UpdateChineseFont(EnumLanguages _language);

  // The font a language's text is drawn in, given the player's choice.
  const ui::FontChain* FontFor(EnumLanguages _language, EnumFonts _chosen) const;

  static bool NeedsCjkFont(EnumLanguages _language);
  // False for the languages whose letters the dyslexia-friendly font lacks (Cyrillic, CJK).
  static bool DyslexicFontDraws(EnumLanguages _language);
  // The name of the font chain (content/fonts.json) a language's text is drawn in.
  static const char* ChainName(EnumLanguages _language, EnumFonts _chosen);

  // First frame: a restored dyslexia-friendly font is announced to every label, since the
  // language's rule raises no event for it.
  void Update() override;

 private:
  void Apply(bool _always);
  EnumLanguages language = EnumLanguages::English;
  bool announced = false;
};

}  // namespace tt::game
