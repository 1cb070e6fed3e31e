#include "game/settings/FitWords.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/TextEngine.h"

namespace tt::game {

float FitWords::SizeFor(const ui::Text& _text, float _width, float _maxSize, float _minSize) {
  if (!_text.font() || _width <= 0.0f || _maxSize <= 0.0f) return _maxSize;
  ui::TextEngine& engine = ui::TextEngine::Get();
  ui::TextRequest request;
  request.font = _text.font();
  const std::string& all = _text.text();
  // The widest word at a whole size in canvas units (the label draws one unit a pixel or more).
  auto widestAt = [&](float size) {
    request.pixelSize = std::max(1, static_cast<int>(std::lround(size)));
    int widest = 0;
    for (size_t start = 0; start < all.size();) {
      const size_t end = std::min(all.find_first_of(" \n", start), all.size());
      if (end > start) {
        request.utf8 = std::string_view(all).substr(start, end - start);
        widest = std::max(widest, engine.Measure(request).width);
      }
      start = end + 1;
    }
    return static_cast<float>(widest);
  };
  const float atMax = widestAt(_maxSize);
  if (atMax <= _width) return _maxSize;
  // Glyph widths grow about in step with the size, but a pixel font snaps: start from the
  // proportional guess and step to the largest whole size at which the word really fits.
  float size = std::max(_minSize, std::floor(_maxSize * _width / atMax));
  while (size > _minSize && widestAt(size) > _width) size -= 1.0f;
  while (size + 1.0f < _maxSize && widestAt(size + 1.0f) <= _width) size += 1.0f;
  return std::max(size, _minSize);
}

void FitWords::LateUpdate() {
  if (!label) label = GetComponent<ui::Text>();
  if (!label || (label->text() == seenText && label->font() == seenFont)) return;
  seenText = label->text();
  seenFont = label->font();
  ui::RectTransform* rect = ui::RectOf(gameObject());
  label->fontSize = SizeFor(*label, rect ? rect->rect().width - padding : 0.0f, maxSize, minSize);
}

}  // namespace tt::game
