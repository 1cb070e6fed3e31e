#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/text/TextEngine.h"

namespace tt {
class Sprite;
}

namespace tt::ui {

enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

// A label: UTF-8 text in a font chain, drawn in the colour (its alpha is the label's opacity).
// The run is rasterised at the size it covers on the target, and kept: a frame in which the text,
// font, size, wrapping and alignment did not change draws the kept run again, so a colour or
// opacity change costs nothing and a steady label neither rasterises nor allocates. When only the
// scale it is drawn at changes (a growing panel, a resized window), the kept run is drawn scaled
// until the new scale has held for kSettleDraws draws, so an animation does not rasterise every
// frame; then it is rasterised crisp at the new size.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  ~Text() override;

  const std::string& text() const { return text_; }
  void SetText(std::string_view value);
  const FontChain* font() const { return font_; }
  void SetFont(const FontChain* value) { font_ = value; }

  float fontSize = 36.0f;  // canvas units
  TextAlign alignment = TextAlign::Left;
  VerticalAlign verticalAlignment = VerticalAlign::Top;
  bool wrap = true;        // wrap at the rectangle's width
  bool autoSize = false;   // the largest size from minSize to maxSize at which the text fits
  float minSize = 10.0f, maxSize = 72.0f;
  float lineSpacing = 1.0f;
  // One line (no wrap) wider than the box, at the smallest size when autoSize is set, is drawn up to
  // the last whole word that fits and an ellipsis (the last letter that fits where one word alone is
  // too long); text() keeps the whole.
  bool ellipsis = false;
  bool shortened() const { return shortened_; }  // the last draw ended in the ellipsis

  // The size used in the last draw (the auto size when autoSize is set), in canvas units.
  float fontSizeUsed() const { return sizeUsed_; }
  // Pixel size of the kept run (0 when nothing is kept).
  int renderedWidth() const { return renderedW_; }
  int renderedHeight() const { return renderedH_; }
  long rebuilds() const { return rebuilds_; }  // runs rendered for this label so far
  static constexpr int kSettleDraws = 8;

  void Draw(const DrawContext& context) override;

 private:
  struct Key {
    uint64_t textVersion = ~0ull;
    const FontChain* font = nullptr;
    int pixelSize = 0, wrapWidth = 0, boxWidth = 0, boxHeight = 0;
    TextAlign align = TextAlign::Left;
    float lineSpacing = 1.0f;
    bool autoSize = false;
    float minSize = 0, maxSize = 0, fontSize = 0;
    float rectWidth = 0, rectHeight = 0;
    bool wrap = false;
    bool ellipsis = false;
    bool operator==(const Key&) const = default;
    // Equal but for the pixel sizes that follow from the scale the label is drawn at.
    bool SameContent(const Key& o) const;
  };
  void Rebuild(const Key& key, float scaleX, float scaleY);

  std::string text_;
  uint64_t textVersion_ = 0;
  const FontChain* font_ = nullptr;
  Key key_;
  std::shared_ptr<Sprite> run_;
  int renderedW_ = 0, renderedH_ = 0;
  bool shortened_ = false;
  float rasterSx_ = 1.0f, rasterSy_ = 1.0f;  // target pixels per unit the kept run was made for
  Key pendingKey_;
  int pendingDraws_ = 0;
  float sizeUsed_ = 0.0f;
  long rebuilds_ = 0;
};

}  // namespace tt::ui
