/*
 * Draws a label by rasterising its string once into an alpha sprite and placing that sprite as a
 * quad. Each Draw gathers what the run depends on into a Key and compares it with the key of the
 * last rebuild. Changed content is rebuilt at once, while a change of scale alone must hold for
 * kSettleDraws draws, the old run being stretched meanwhile. Rebuild picks the size, shortens the
 * text if asked and records the scale it used, which Draw needs to turn the run's pixels back into
 * label units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace tt::ui {
namespace {

float Length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// One scratch buffer for every label: runs are copied into their sprite at once.
RenderedText& Scratch() {
  // Never freed, so it stays usable while static objects are destroyed. Each render overwrites it,
  // so two labels must not be rebuilt at the same time.
  static auto* scratch = new RenderedText();
  return *scratch;
}

}  // namespace

Text::~Text() = default;

void Text::SetText(std::string_view value) {
  if (text_ == value) return;
  text_.assign(value);
  // The key compares this number instead of the string, so setting equal text costs no rebuild.
  ++textVersion_;
}

// Leaves out the pixel size, wrap width and box sizes, which change with the scale. Two keys that
// match here but are not equal therefore differ in scale alone.
bool Text::Key::SameContent(const Key& o) const {
  return textVersion == o.textVersion && font == o.font && align == o.align && lineSpacing == o.lineSpacing &&
         ellipsis == o.ellipsis &&
         autoSize == o.autoSize && minSize == o.minSize && maxSize == o.maxSize && fontSize == o.fontSize &&
         rectWidth == o.rectWidth && rectHeight == o.rectHeight && wrap == o.wrap;
}

namespace {

// The longest start of the request's text that, ended with an ellipsis, fits `width` pixels: cut
// after a whole word where one fits, else between letters (never inside a character).
std::string Shortened(TextEngine& engine, TextRequest req, int width) {
  static constexpr std::string_view kEllipsis = "\u2026";
  const std::string whole(req.utf8);
  auto fits = [&](size_t cut) {
    std::string candidate = whole.substr(0, cut);
    // Drops trailing separators so that "Save, load" cut at its space becomes "Save…" and not
    // "Save,…".
    while (!candidate.empty() && (candidate.back() == ' ' || candidate.back() == ',' || candidate.back() == '-'))
      candidate.pop_back();
    candidate += kEllipsis;
    req.utf8 = candidate;
    return std::pair<bool, std::string>{engine.Measure(req).width <= width, candidate};
  };
  // Word ends, longest first.
  for (size_t at = whole.rfind(' '); at != std::string::npos && at > 0; at = whole.rfind(' ', at - 1)) {
    // The loop stops at a space at index 0, because searching on from at - 1 would wrap round to
    // the end of the string.
    auto [ok, candidate] = fits(at);
    if (ok) return candidate;
  }
  // Letter ends: code point starts, longest first.
  for (size_t cut = whole.size() - 1; cut > 0; --cut) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so cutting before one would split it:
    // in C3 A9 the cut before A9 is skipped. The text must not be empty, or size() - 1 would wrap;
    // Rebuild returns early in that case.
    if ((static_cast<unsigned char>(whole[cut]) & 0xC0u) == 0x80u) continue;
    auto [ok, candidate] = fits(cut);
    if (ok) return candidate;
  }
  // The last resort when not even one letter fits, used even if the ellipsis is itself too wide.
  return std::string(kEllipsis);
}

}  // namespace

void Text::Rebuild(const Key& key, float scaleX, float unitsToPixels) {
  ++rebuilds_;
  // The old run goes first, so every early return below leaves nothing to draw. Draw then does not
  // try again until the key changes.
  run_.reset();
  rasterSx_ = scaleX;
  rasterSy_ = unitsToPixels;
  renderedW_ = renderedH_ = 0;
  shortened_ = false;
  sizeUsed_ = fontSize;
  if (!key.font || text_.empty() || key.pixelSize <= 0) return;
  TextEngine& engine = TextEngine::Get();
  TextRequest req;
  req.utf8 = text_;
  req.font = key.font;
  req.wrapWidth = key.wrapWidth;
  req.align = key.align;
  req.lineSpacing = key.lineSpacing;
  req.pixelSize = key.pixelSize;
  if (key.autoSize && key.boxHeight > 0) {
    // The largest whole size in canvas units whose run fits the box.
    int lo = std::max(1, static_cast<int>(std::ceil(std::min(minSize, maxSize))));
    // Limits given in the wrong order are swapped, and fractions round inwards: 10.5 and 20.2
    // search 11 to 20. If no whole size lies between them, hi is raised to lo and one size is
    // tried.
    int hi = std::max(lo, static_cast<int>(std::floor(std::max(minSize, maxSize))));
    int best = lo;
    const float boxWidth = static_cast<float>(key.boxWidth);
    // A binary search that relies on larger sizes never fitting where smaller ones fail. If
    // nothing fits, best keeps the smallest size.
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      // Sizes are tried in canvas units but measured in pixels, like the box: size 15 at 2 pixels
      // per unit is measured at 30.
      req.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(mid) * unitsToPixels)));
      const TextMetrics mt = engine.Measure(req);
      if (static_cast<float>(mt.width) <= boxWidth + 0.5f && mt.height <= key.boxHeight) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    sizeUsed_ = static_cast<float>(best);
    req.pixelSize = std::max(1, static_cast<int>(std::lround(sizeUsed_ * unitsToPixels)));
  }
  std::string shortText;
  // Checked after auto sizing, so text is cut only if the chosen size is still too wide.
  if (key.ellipsis && !key.wrap && key.boxWidth > 0 && engine.Measure(req).width > key.boxWidth) {
    shortText = Shortened(engine, req, key.boxWidth);
    req.utf8 = shortText;
    shortened_ = true;
  }
  RenderedText& out = Scratch();
  if (!engine.Render(req, out) || out.width <= 0 || out.height <= 0) return;
  run_ = Sprite::FromAlpha(out.alpha.data(), out.width, out.height, out.width);
  if (!run_) return;
  renderedW_ = out.width;
  renderedH_ = out.height;
}

void Text::Draw(const DrawContext& ctx) {
  const RectTransform* rt = rectTransform();
  if (!rt || !ctx.target) return;
  const Rect r = rt->rect();
  const Matrix34 m = rt->LocalToCanvas();
  // Target pixels per unit along the label's own axes.
  const float sx = Length3(m.m[0][0], m.m[1][0], m.m[2][0]);
  // The length of a matrix column is the scale along that axis, and turning the label does not
  // change it.
  const float sy = Length3(m.m[0][1], m.m[1][1], m.m[2][1]);
  // Written as a negation so that NaN is rejected as well; the scales are later used as divisors.
  if (!(sx > 0.0f) || !(sy > 0.0f) || !std::isfinite(sx) || !std::isfinite(sy)) return;

  Key key;
  key.textVersion = textVersion_;
  key.font = font_;
  key.pixelSize = static_cast<int>(std::lround(std::clamp(fontSize, 0.0f, 4096.0f) * sy));
  // At least 1, because 0 is the value that stands for no wrapping.
  key.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(r.width * sx + 0.5f))) : 0;
  key.boxWidth = autoSize || ellipsis ? static_cast<int>(std::floor(r.width * sx + 0.5f)) : 0;
  key.rectWidth = r.width;
  key.rectHeight = r.height;
  key.wrap = wrap;
  key.boxHeight = autoSize ? static_cast<int>(std::floor(r.height * sy + 0.5f)) : 0;
  key.align = alignment;
  key.lineSpacing = lineSpacing;
  key.autoSize = autoSize;
  key.ellipsis = ellipsis;
  // Otherwise the limits keep their defaults in the key, so changing them causes no rebuild while
  // auto sizing is off.
  if (autoSize) {
    key.minSize = minSize;
    key.maxSize = maxSize;
  }
  key.fontSize = fontSize;
  if (key == key_) {
    pendingDraws_ = 0;
  } else if (run_ && key.SameContent(key_)) {
    // Only the scale moved: wait until it holds still.
    if (pendingDraws_ > 0 && key == pendingKey_) {
      ++pendingDraws_;
    } else {
      // A scale different from the pending one starts the count again, so a label being animated
      // is not rasterised on every draw.
      pendingKey_ = key;
      pendingDraws_ = 1;
    }
    if (pendingDraws_ >= kSettleDraws) {
      key_ = key;
      pendingDraws_ = 0;
      Rebuild(key, sx, sy);
    }
  } else {
    // With changed content or no run there is nothing fit to show meanwhile, so this does not
    // wait.
    key_ = key;
    pendingDraws_ = 0;
    Rebuild(key, sx, sy);
  }
  if (!run_) return;

  // The run's size in the label's units, as it was made: drawn scaled while a new scale settles.
  const float w = static_cast<float>(renderedW_) / rasterSx_, h = static_cast<float>(renderedH_) / rasterSy_;
  const bool exact = std::fabs(rasterSx_ - sx) < 1e-4f * sx && std::fabs(rasterSy_ - sy) < 1e-4f * sy;
  float x0 = r.x;
  if (alignment == TextAlign::Center) x0 = r.x + (r.width - w) * 0.5f;
  if (alignment == TextAlign::Right) x0 = r.xMax() - w;
  float top = r.yMax();
  // Centres the run: a height of 40 in a rectangle of 100 puts the top at r.y + 70 and the bottom
  // at r.y + 30.
  if (verticalAlignment == VerticalAlign::Middle) top = r.y + (r.height + h) * 0.5f;
  if (verticalAlignment == VerticalAlign::Bottom) top = r.y + h;
  ScreenQuad q;
  const Vector2 bl = ctx.ToPixels(m.MultiplyPoint({x0, top - h, 0}));
  const Vector2 br = ctx.ToPixels(m.MultiplyPoint({x0 + w, top - h, 0}));
  const Vector2 tr = ctx.ToPixels(m.MultiplyPoint({x0 + w, top, 0}));
  const Vector2 tl = ctx.ToPixels(m.MultiplyPoint({x0, top, 0}));
  // One infinite or NaN coordinate spoils the sum, so a single test covers all eight.
  if (!std::isfinite(bl.x + bl.y + br.x + br.y + tr.x + tr.y + tl.x + tl.y)) return;
  q.corners = {bl, br, tr, tl};
  q.rasterWidth = renderedW_;
  q.rasterHeight = renderedH_;
  const bool axisAligned = std::fabs(bl.y - br.y) < 1e-3f && std::fabs(bl.x - tl.x) < 1e-3f;
  // Pixel y grows downwards, so this admits only upright, unmirrored text at the scale it was made
  // for.
  if (exact && axisAligned && bl.x < br.x && tl.y < bl.y) {
    // Texel on pixel: the run was rasterised for exactly this many pixels.
    const float px = std::round(tl.x), py = std::round(tl.y);
    // Only the top left corner is rounded; the others follow from the run's whole size. A left
    // edge at 10.4 with 30 pixels spans 10 to 40, whereas rounding both edges separately could
    // stretch it by a pixel.
    const float qx = px + static_cast<float>(renderedW_), qy = py + static_cast<float>(renderedH_);
    q.corners = {Vector2{px, qy}, Vector2{qx, qy}, Vector2{qx, py}, Vector2{px, py}};
  }
  ctx.target->DrawQuad(run_.get(), q, drawColor());
}

}  // namespace tt::ui
