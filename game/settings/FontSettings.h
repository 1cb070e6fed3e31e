#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/Enums.h"

namespace tt::ui {
class FontChain;
}

namespace tt::game {

using FontChangeDelegate = void(const ui::FontChain* _font);

// The text font in force. Labels that follow the font listen to OnFontChange. The player's choice
// (pixel or dyslexia-friendly) is kept in the extra settings file by the settings' save action; the
// scene sets `font` from it before start, and the language's rule applies on top.
class FontSettings : public Component {
 public:
  static inline Event<const ui::FontChain*> OnFontChange;

  EnumFonts font = EnumFonts::Pixel;
  const ui::FontChain* pixelFont = nullptr;
  const ui::FontChain* chineseFont = nullptr;  // has the glyphs of Chinese, Japanese and Korean
  const ui::FontChain* dyslexicFont = nullptr;

  // A font the user chose, whatever the language.
  void FontChange(EnumFonts _font);
  // Chinese, Japanese and Korean need the CJK font, every time they are broadcast; leaving them goes
  // back to the pixel font. Other languages keep the font the user chose.
  void UpdateChineseFont(EnumLanguages _language);

  static bool NeedsCjkFont(EnumLanguages _language);

  // First frame: a restored dyslexia-friendly font is announced to every label, since the
  // language's rule raises no event for it.
  void Update() override;

 private:
  bool announced = false;
};

}  // namespace tt::game
