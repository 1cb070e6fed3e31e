#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tt::ui {
class FontChain;
class Text;
}  // namespace tt::ui

namespace tt::game {

// Keeps every word of a wrapping label whole: when its longest word is wider than the label at
// `maxSize`, the size shrinks (not below `minSize`) until that word fits on a line. For the captions
// of narrow buttons, whose words are longer in some languages than in English ("Einstellungen").
// It looks again only when the label's text or font has changed.
class FitWords : public Component {
 public:
  float maxSize = 32.0f;
  float minSize = 16.0f;
  float padding = 12.0f;  // canvas units kept free across the label's width

  // The size at which the widest word of `_text` fits `_width` units, from the two bounds.
  static float SizeFor(const ui::Text& _text, float _width, float _maxSize, float _minSize);

  void LateUpdate() override;

 private:
  ui::Text* label = nullptr;
  std::string seenText;
  const ui::FontChain* seenFont = nullptr;
};

}  // namespace tt::game
