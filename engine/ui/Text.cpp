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
  static auto* scratch = new RenderedText();
  return *scratch;
}

}  // namespace

Text::~Text() = default;

void Text::SetText(std::string_view value) {
  if (text_ == value) return;
  text_.assign(value);
  ++textVersion_;
}

void Text::Rebuild(const Key& key, float unitsToPixels) {
  ++rebuilds_;
  run_.reset();
  renderedW_ = renderedH_ = 0;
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
    int hi = std::max(lo, static_cast<int>(std::floor(std::max(minSize, maxSize))));
    int best = lo;
    const float boxWidth = static_cast<float>(key.boxWidth);
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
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
  const float sy = Length3(m.m[0][1], m.m[1][1], m.m[2][1]);
  if (!(sx > 0.0f) || !(sy > 0.0f)) return;

  Key key;
  key.textVersion = textVersion_;
  key.font = font_;
  key.pixelSize = static_cast<int>(std::lround(std::clamp(fontSize, 0.0f, 4096.0f) * sy));
  key.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(r.width * sx + 0.5f))) : 0;
  key.boxWidth = autoSize ? static_cast<int>(std::floor(r.width * sx + 0.5f)) : 0;
  key.boxWidth = autoSize ? static_cast<int>(std::floor(r.width * sx + 0.5f)) : 0;
  key.boxHeight = autoSize ? static_cast<int>(std::floor(r.height * sy + 0.5f)) : 0;
  key.align = alignment;
  key.lineSpacing = lineSpacing;
  key.autoSize = autoSize;
  if (autoSize) {
    key.minSize = minSize;
    key.maxSize = maxSize;
  }
  key.fontSize = fontSize;
  if (!(key == key_)) {
    key_ = key;
    Rebuild(key, sy);
  }
  if (!run_) return;

  const float w = static_cast<float>(renderedW_) / sx, h = static_cast<float>(renderedH_) / sy;
  float x0 = r.x;
  if (alignment == TextAlign::Center) x0 = r.x + (r.width - w) * 0.5f;
  if (alignment == TextAlign::Right) x0 = r.xMax() - w;
  float top = r.yMax();
  if (verticalAlignment == VerticalAlign::Middle) top = r.y + (r.height + h) * 0.5f;
  if (verticalAlignment == VerticalAlign::Bottom) top = r.y + h;
  ScreenQuad q;
  const Vector2 bl = ctx.ToPixels(m.MultiplyPoint({x0, top - h, 0}));
  const Vector2 br = ctx.ToPixels(m.MultiplyPoint({x0 + w, top - h, 0}));
  const Vector2 tr = ctx.ToPixels(m.MultiplyPoint({x0 + w, top, 0}));
  const Vector2 tl = ctx.ToPixels(m.MultiplyPoint({x0, top, 0}));
  q.corners = {bl, br, tr, tl};
  q.rasterWidth = renderedW_;
  q.rasterHeight = renderedH_;
  const bool axisAligned = std::fabs(bl.y - br.y) < 1e-3f && std::fabs(bl.x - tl.x) < 1e-3f;
  if (axisAligned && bl.x < br.x && tl.y < bl.y) {
    // Texel on pixel: the run was rasterised for exactly this many pixels.
    const float px = std::round(tl.x), py = std::round(tl.y);
    const float qx = px + static_cast<float>(renderedW_), qy = py + static_cast<float>(renderedH_);
    q.corners = {Vector2{px, qy}, Vector2{qx, qy}, Vector2{qx, py}, Vector2{px, py}};
  }
  ctx.target->DrawQuad(run_.get(), q, drawColor());
}

}  // namespace tt::ui
