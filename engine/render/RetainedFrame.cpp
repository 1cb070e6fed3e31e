#include "engine/render/RetainedFrame.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteData.h"

namespace tt::render_detail {
namespace {

constexpr uint64_t kSeed = 1469598103934665603ull;

template <class T>
uint64_t Mix(uint64_t digest, const T& value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char b : bytes) digest = (digest ^ b) * 1099511628211ull;
  return digest;
}

bool Whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

PixelRect Bounds(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Intersect(const PixelRect& a, const PixelRect& b, PixelRect& out) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  out = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  return out.w > 0 && out.h > 0;
}

// Whether the picture's texture for this quad will be exactly the quad's size, so the quad is
// copied texel on pixel (as SdlRenderBackend::DrawQuad decides it from the texture it finds).
bool TexelOnPixel(const Sprite& sprite, const ScreenQuad& q) {
  const auto& c = q.corners;
  const bool axisAligned = std::fabs(c[0].y - c[1].y) < 1e-3f && std::fabs(c[3].y - c[2].y) < 1e-3f &&
                           std::fabs(c[0].x - c[3].x) < 1e-3f && std::fabs(c[1].x - c[2].x) < 1e-3f;
  if (!axisAligned || !Whole(c[0].x) || !Whole(c[0].y) || !Whole(c[2].x) || !Whole(c[2].y)) return false;
  const int w = static_cast<int>(std::lround(std::fabs(c[1].x - c[0].x)));
  const int h = static_cast<int>(std::lround(std::fabs(c[0].y - c[3].y)));
  const Sprite::Data* d = sprite.data();
  if (!d) return false;
  switch (d->kind) {
    case Sprite::Data::Kind::Solid: return true;
    case Sprite::Data::Kind::Bitmap: return d->surface && d->surface->w == w && d->surface->h == h;
    case Sprite::Data::Kind::Target: return d->documentWidth == w && d->documentHeight == h;
    case Sprite::Data::Kind::Vector: {
      if (q.rasterWidth != w || q.rasterHeight != h || d->documentWidth <= 0 || d->documentHeight <= 0) return false;
      // The rasteriser scales by the side that needs more and rounds the other up; a pixel over is cut.
      const double sx = static_cast<double>(w) / d->documentWidth, sy = static_cast<double>(h) / d->documentHeight;
      const double other = sx >= sy ? std::ceil(d->documentHeight * sx) - h : std::ceil(d->documentWidth * sy) - w;
      return other >= -0.5 && other <= 1.5;
    }
  }
  return false;
}

}  // namespace

void FrameRecorder::Begin(RenderBackend& real) {
  real_ = &real;
  ops_.clear();
  vertices_.clear();
  indices_.clear();
  clipped_ = false;
  timed_ = false;
  targetDepth_ = 0;
  drewIntoTargets_ = false;
  background_ = Color{0, 0, 0, 1};
}

uint64_t FrameRecorder::SpriteDigest(const Sprite* sprite) const {
  uint64_t d = kSeed;
  const uint64_t id = sprite && sprite->data() ? sprite->data()->id : 0;
  d = Mix(d, id);
  if (sprite && sprite->isRenderTarget()) {
    auto it = generations_.find(id);
    d = Mix(d, it == generations_.end() ? uint64_t{0} : it->second);
  }
  return d;
}

bool FrameRecorder::allSettled() const {
  for (size_t i = 0; i < ops_.size(); ++i) {
    if (ops_[i].settled) continue;
    bool hidden = false;
    for (size_t j = i + 1; j < ops_.size() && !hidden; ++j)
      hidden = !ops_[j].nested && ops_[j].covers.w > 0 && Contains(ops_[j].covers, ops_[i].bounds);
    if (!hidden) return false;
  }
  return true;
}

void FrameRecorder::Finish(Op& op, uint64_t digest, float minX, float minY, float maxX, float maxY) {
  op.nested = targetDepth_ > 0;
  op.clipped = clipped_;
  op.clip = clip_;
  op.timed = timed_;
  digest = Mix(digest, clipped_);
  if (clipped_) digest = Mix(digest, clip_);
  op.digest = digest;
  // A pixel of margin: a filtered picture reaches a little past its corners.
  PixelRect b{static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1, 0, 0};
  b.w = static_cast<int>(std::ceil(maxX)) + 1 - b.x;
  b.h = static_cast<int>(std::ceil(maxY)) + 1 - b.y;
  if (!(std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY)) || b.w <= 0 ||
      b.h <= 0)
    b = {0, 0, 0, 0};
  if (clipped_ && !Intersect(b, clip_, b)) b = {0, 0, 0, 0};
  op.bounds = b;
  ops_.push_back(op);
}

void FrameRecorder::DrawQuad(const Sprite* sprite, const ScreenQuad& quad, Color color) {
  Op op;
  op.kind = Op::Quad;
  op.sprite = sprite;
  op.quad = quad;
  op.color = color;
  uint64_t d = SpriteDigest(sprite);
  for (const Vector2& c : quad.corners) d = Mix(d, c);
  d = Mix(d, quad.rasterWidth);
  d = Mix(d, quad.rasterHeight);
  d = Mix(d, color);
  op.clipSafe = !sprite || sprite->isSolid() || TexelOnPixel(*sprite, quad) ||
                (targetDepth_ == 0 && real_->CopiesAtSize(*sprite, quad));
  // Square to the frame, untinted and opaque throughout (a flat colour, or a render target cleared
  // opaque): what lies within it, a pixel in from its edges, is hidden.
  const auto& k = quad.corners;
  const bool square = std::fabs(k[0].y - k[1].y) < 1e-3f && std::fabs(k[3].y - k[2].y) < 1e-3f &&
                      std::fabs(k[0].x - k[3].x) < 1e-3f && std::fabs(k[1].x - k[2].x) < 1e-3f;
  bool opaque = color.a >= 1.0f && square && targetDepth_ == 0 && !clipped_;
  if (opaque && sprite && !sprite->isSolid()) {
    auto it = sprite->isRenderTarget() && sprite->data() ? opaqueTargets_.find(sprite->data()->id) : opaqueTargets_.end();
    opaque = it != opaqueTargets_.end() && it->second;
  }
  if (opaque) {
    const float x0 = std::min(k[0].x, k[1].x), x1 = std::max(k[0].x, k[1].x);
    const float y0 = std::min(k[0].y, k[3].y), y1 = std::max(k[0].y, k[3].y);
    const int ix0 = static_cast<int>(std::ceil(x0)) + 1, iy0 = static_cast<int>(std::ceil(y0)) + 1;
    const int ix1 = static_cast<int>(std::floor(x1)) - 1, iy1 = static_cast<int>(std::floor(y1)) - 1;
    if (ix1 > ix0 && iy1 > iy0) op.covers = {ix0, iy0, ix1 - ix0, iy1 - iy0};
  }
  op.settled = !sprite || targetDepth_ > 0 || real_->Settled(*sprite, quad.rasterWidth, quad.rasterHeight);
  float minX = quad.corners[0].x, maxX = minX, minY = quad.corners[0].y, maxY = minY;
  for (const Vector2& c : quad.corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  Finish(op, d, minX, minY, maxX, maxY);
}

void FrameRecorder::DrawMesh(const Sprite* sprite, int rasterWidth, int rasterHeight, const MeshVertex* vertices,
                             int vertexCount, const int* indices, int indexCount, Color color) {
  if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
  Op op;
  op.kind = Op::Mesh;
  op.sprite = sprite;
  op.quad.rasterWidth = rasterWidth;
  op.quad.rasterHeight = rasterHeight;
  op.color = color;
  op.firstVertex = vertices_.size();
  op.vertexCount = vertexCount;
  op.firstIndex = indices_.size();
  op.indexCount = indexCount;
  uint64_t d = SpriteDigest(sprite);
  d = Mix(d, rasterWidth);
  d = Mix(d, rasterHeight);
  d = Mix(d, color);
  float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
  for (int i = 0; i < vertexCount; ++i) {
    d = Mix(d, vertices[i].position);
    d = Mix(d, vertices[i].uv);
    minX = std::min(minX, vertices[i].position.x);
    maxX = std::max(maxX, vertices[i].position.x);
    minY = std::min(minY, vertices[i].position.y);
    maxY = std::max(maxY, vertices[i].position.y);
    vertices_.push_back(vertices[i]);
  }
  for (int i = 0; i < indexCount; ++i) {
    d = Mix(d, indices[i]);
    indices_.push_back(indices[i]);
  }
  // A textured mesh may be turned into scaled copies by a software target.
  op.clipSafe = !sprite || sprite->isSolid();
  op.settled = !sprite || targetDepth_ > 0 || real_->Settled(*sprite, rasterWidth, rasterHeight);
  Finish(op, d, minX, minY, maxX, maxY);
}

void FrameRecorder::SetClipRect(const PixelRect* rect) {
  clipped_ = rect != nullptr;
  if (rect) clip_ = *rect;
  Op op;
  op.kind = Op::Clip;
  op.clipped = clipped_;
  op.clip = clip_;
  op.nested = targetDepth_ > 0;
  ops_.push_back(op);
}

bool FrameRecorder::BeginRenderTarget(const Sprite& target, Color clear) {
  Op op;
  op.kind = Op::TargetBegin;
  op.sprite = &target;
  op.color = clear;
  op.nested = true;
  ops_.push_back(op);
  ++targetDepth_;
  drewIntoTargets_ = true;
  if (target.data()) {
    ++generations_[target.data()->id];
    opaqueTargets_[target.data()->id] = clear.a >= 1.0f;
  }
  // What is drawn into it starts unclipped, as on the real target.
  clipped_ = false;
  return true;
}

void FrameRecorder::EndRenderTarget() {
  if (targetDepth_ == 0) return;
  --targetDepth_;
  Op op;
  op.kind = Op::TargetEnd;
  op.nested = true;
  ops_.push_back(op);
  clipped_ = false;
}

void FrameRecorder::ReplayTargets(RenderBackend& target) const {
  // Depth of targets that could not be begun: what is drawn into them goes nowhere.
  int refused = 0;
  for (const Op& op : ops_) {
    if (!op.nested) continue;
    switch (op.kind) {
      case Op::TargetBegin:
        if (refused > 0 || !target.BeginRenderTarget(*op.sprite, op.color)) ++refused;
        break;
      case Op::TargetEnd:
        if (refused > 0)
          --refused;
        else
          target.EndRenderTarget();
        break;
      case Op::Clip:
        if (refused == 0) target.SetClipRect(op.clipped ? &op.clip : nullptr);
        break;
      case Op::Quad:
        if (refused == 0) target.DrawQuad(op.sprite, op.quad, op.color);
        break;
      case Op::Mesh:
        if (refused == 0)
          target.DrawMesh(op.sprite, op.quad.rasterWidth, op.quad.rasterHeight, vertices_.data() + op.firstVertex,
                          op.vertexCount, indices_.data() + op.firstIndex, op.indexCount, op.color);
        break;
    }
  }
}

void FrameRecorder::ReplayFrame(RenderBackend& target, const PixelRect* area) const {
  bool shut = false;  // the clip in force and the area have nothing in common
  auto clip = [&](bool clipped, const PixelRect& rect) {
    shut = false;
    if (!area) {
      target.SetClipRect(clipped ? &rect : nullptr);
      return;
    }
    PixelRect within = *area;
    if (clipped && !Intersect(rect, *area, within)) {
      shut = true;
      return;
    }
    target.SetClipRect(&within);
  };
  if (area) clip(false, {});
  for (const Op& op : ops_) {
    if (op.nested) continue;
    switch (op.kind) {
      case Op::Clip: clip(op.clipped, op.clip); break;
      case Op::Quad:
        if (shut || (area && !Overlap(op.bounds, *area))) break;
        target.DrawQuad(op.sprite, op.quad, op.color);
        break;
      case Op::Mesh:
        if (shut || (area && !Overlap(op.bounds, *area))) break;
        target.DrawMesh(op.sprite, op.quad.rasterWidth, op.quad.rasterHeight, vertices_.data() + op.firstVertex,
                        op.vertexCount, indices_.data() + op.firstIndex, op.indexCount, op.color);
        break;
      default: break;
    }
  }
  if (area) target.SetClipRect(nullptr);
}

void Damage(const std::vector<FrameRecorder::Op>& before, const std::vector<FrameRecorder::Op>& after,
            std::vector<PixelRect>& out, bool* untimed) {
  // Only what is drawn on the frame counts; a clip is folded into each call's digest and bounds.
  thread_local std::vector<const FrameRecorder::Op*> a, b;
  auto drawn = [](const std::vector<FrameRecorder::Op>& ops, std::vector<const FrameRecorder::Op*>& into) {
    into.clear();
    for (const auto& op : ops)
      if (!op.nested && (op.kind == FrameRecorder::Op::Quad || op.kind == FrameRecorder::Op::Mesh)) into.push_back(&op);
  };
  drawn(before, a);
  drawn(after, b);
  // A change hidden in the new frame under an opaque picture drawn after it (dust drifting behind
  // the open phone) changes no pixel. `order`: where the change lies in the new frame's order (the
  // calls of the old frame count as lying under everything of the new one).
  thread_local std::vector<std::pair<size_t, PixelRect>> covers;
  covers.clear();
  for (size_t j = 0; j < b.size(); ++j)
    if (b[j]->covers.w > 0 && b[j]->covers.h > 0) covers.push_back({j, b[j]->covers});
  auto hidden = [](const PixelRect& r, size_t order) {
    for (const auto& [at, cover] : covers)
      if (at > order && Contains(cover, r)) return true;
    return false;
  };
  auto push = [&out, &hidden, untimed](const FrameRecorder::Op* op, size_t order) {
    if (op->bounds.w <= 0 || op->bounds.h <= 0 || hidden(op->bounds, order)) return;
    out.push_back(op->bounds);
    if (untimed && !op->timed) *untimed = true;
  };
  constexpr size_t kUnder = 0;  // an old frame's call: under every cover of the new one
  // What is drawn from a stand-in is drawn again, matched or not, and once more in the frame after
  // (its texture may have come only after it was drawn).
  for (const FrameRecorder::Op* op : a)
    if (!op->settled) push(op, kUnder);
  for (size_t j = 0; j < b.size(); ++j)
    if (!b[j]->settled) push(b[j], j);
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head]->digest == b[head]->digest) ++head;
  size_t ta = a.size(), tb = b.size();
  while (ta > head && tb > head && a[ta - 1]->digest == b[tb - 1]->digest) --ta, --tb;
  const size_t n = ta - head, m = tb - head;
  auto addOld = [&push](const FrameRecorder::Op* op) { push(op, kUnder); };
  // What is left in between is matched by the longest run kept in order; a long stretch (a whole
  // new screen) is taken as changed throughout.
  constexpr size_t kMostCompared = 400;
  if (n == 0 || m == 0 || n > kMostCompared || m > kMostCompared) {
    for (size_t i = head; i < ta; ++i) addOld(a[i]);
    for (size_t j = head; j < tb; ++j) push(b[j], j);
    return;
  }
  thread_local std::vector<uint16_t> table;
  table.assign((n + 1) * (m + 1), 0);
  auto at = [&](size_t i, size_t j) -> uint16_t& { return table[i * (m + 1) + j]; };
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      at(i, j) = a[head + i]->digest == b[head + j]->digest ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                                           : std::max(at(i + 1, j), at(i, j + 1));
  size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (a[head + i]->digest == b[head + j]->digest) {
      ++i, ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      addOld(a[head + i++]);
    } else {
      push(b[head + j], head + j);
      ++j;
    }
  }
  for (; i < n; ++i) addOld(a[head + i]);
  for (; j < m; ++j) push(b[head + j], head + j);
}

void SettleDamage(std::vector<PixelRect>& rects, const std::vector<FrameRecorder::Op>& ops, int width, int height,
                  size_t most) {
  const PixelRect screen{0, 0, width, height};
  for (bool changed = true; changed;) {
    changed = false;
    // Clipped to the screen, empty ones dropped.
    size_t kept = 0;
    for (PixelRect& r : rects)
      if (Intersect(r, screen, r)) rects[kept++] = r;
    rects.resize(kept);
    // A call that must be drawn whole is taken into the rectangle it touches.
    for (PixelRect& r : rects)
      for (const auto& op : ops) {
        if (op.nested || op.clipSafe || (op.kind != FrameRecorder::Op::Quad && op.kind != FrameRecorder::Op::Mesh))
          continue;
        PixelRect b;
        if (!Intersect(op.bounds, screen, b) || !Overlap(b, r) || Contains(r, b)) continue;
        r = Bounds(r, b);
        changed = true;
      }
    // Overlapping rectangles become one, so no pixel is drawn twice.
    for (size_t x = 0; x < rects.size(); ++x)
      for (size_t y = x + 1; y < rects.size(); ++y)
        if (Overlap(rects[x], rects[y])) {
          rects[x] = Bounds(rects[x], rects[y]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(y));
          y = x;
          changed = true;
        }
    // Too many: the two whose bounds waste the fewest pixels become one, until few enough are left
    // (specks of dust scattered over the frame stay specks; one rectangle around them all could be
    // most of the frame).
    while (rects.size() > std::max<size_t>(most, 1)) {
      size_t bestA = 0, bestB = 1;
      long bestWaste = -1;
      for (size_t x = 0; x < rects.size(); ++x)
        for (size_t y = x + 1; y < rects.size(); ++y) {
          const PixelRect u = Bounds(rects[x], rects[y]);
          const long waste = static_cast<long>(u.w) * u.h - static_cast<long>(rects[x].w) * rects[x].h -
                             static_cast<long>(rects[y].w) * rects[y].h;
          if (bestWaste < 0 || waste < bestWaste) bestWaste = waste, bestA = x, bestB = y;
        }
      rects[bestA] = Bounds(rects[bestA], rects[bestB]);
      rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
      changed = true;
    }
  }
}

}  // namespace tt::render_detail
