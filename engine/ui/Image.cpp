/*
 * Draws a picture or a flat colour over the object's rectangle, whole or cut to a fill amount.
 * Draw takes the rectangle through LocalToCanvas into target pixels, then chooses one of two
 * paths: a single quad for simple or completely filled images, or a small mesh for partial fills.
 * The mesh is a shortened rectangle for straight fills and a fan of triangles around the middle
 * for radial ones.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace tt::ui {
namespace {

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The point where a ray from the middle of the unit square leaves it.
Vector2 SquareEdge(float angle) {
  const float dx = std::cos(angle), dy = std::sin(angle);
  // Takes the nearer of the vertical and horizontal sides: at 0 degrees t is 0.5 and the point is
  // (1, 0.5), at 45 degrees it is the corner (1, 1). The 1e9 stands in for a side the ray runs
  // parallel to.
  const float tx = std::fabs(dx) > 1e-6f ? 0.5f / std::fabs(dx) : 1e9f;
  const float ty = std::fabs(dy) > 1e-6f ? 0.5f / std::fabs(dy) : 1e9f;
  const float t = std::min(tx, ty);
  return {0.5f + dx * t, 0.5f + dy * t};
}

}  // namespace

// NaN and infinity become 0, since clamping alone would let NaN through.
void Image::SetFillAmount(float v) { fillAmount_ = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

void Image::Draw(const DrawContext& ctx) {
  const RectTransform* rt = rectTransform();
  if (!rt || !ctx.target) return;
  const Rect r = rt->rect();
  // Written as a negated test so that a NaN size is rejected too.
  if (!(r.width > 0.0f) || !(r.height > 0.0f)) return;
  const Matrix34 m = rt->LocalToCanvas();
  // A point of the rectangle given in 0..1 across it, in target pixels.
  auto at = [&](Vector2 f) { return ctx.ToPixels(m.MultiplyPoint({r.x + f.x * r.width, r.y + f.y * r.height, 0})); };
  const Vector2 bl = at({0, 0}), br = at({1, 0}), tl = at({0, 1});
  // A rectangle driven to infinity or NaN (a zero scale inverted, a bad value from code) draws nothing.
  if (!std::isfinite(bl.x + bl.y + br.x + br.y + tl.x + tl.y)) return;
  // Measured along the edges in target pixels, so a turned image keeps its raster size; kept
  // within 1 to 16384.
  const int rasterW = std::max(1, static_cast<int>(std::lround(std::min(Length(br - bl), 16384.0f))));
  const int rasterH = std::max(1, static_cast<int>(std::lround(std::min(Length(tl - bl), 16384.0f))));
  const Sprite* pic = sprite.get();

  if (type == ImageType::Simple || fillAmount_ >= 1.0f) {
    ScreenQuad q;
    q.corners = {bl, br, at({1, 1}), tl};
    q.rasterWidth = rasterW;
    q.rasterHeight = rasterH;
    const bool axisAligned = std::fabs(bl.y - br.y) < 1e-3f && std::fabs(bl.x - tl.x) < 1e-3f;
    // Only upright, unmirrored images are snapped; y runs down here, so the top has the smaller
    // value. A left edge at 10.4 with raster width 100 covers 10 to 110.
    if (axisAligned && bl.x < br.x && tl.y < bl.y) {
      // Whole pixels, so a vector picture lands texel on pixel.
      const float x0 = std::round(tl.x), y0 = std::round(tl.y);
      const float x1 = x0 + static_cast<float>(rasterW), y1 = y0 + static_cast<float>(rasterH);
      q.corners = {Vector2{x0, y1}, Vector2{x1, y1}, Vector2{x1, y0}, Vector2{x0, y0}};
    }
    ctx.target->DrawQuad(pic, q, drawColor());
    return;
  }
  if (fillAmount_ <= 0.0f) return;

  // The largest case is a radial fill past all four corners: the centre and six boundary points,
  // with five triangles or 15 indices.
  MeshVertex v[8];
  int idx[18];
  int nv = 0, ni = 0;
  auto vertex = [&](Vector2 f) {
    // Position and texture coordinate come from the same fraction, so a partial fill cuts the
    // picture instead of squeezing it. The texture's v runs downwards.
    v[nv] = {at(f), {f.x, 1.0f - f.y}};
    return nv++;
  };
  const float a = fillAmount_;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == FillOrigin::Right) x0 = 1.0f - a; else x1 = a;
    } else {
      if (fillOrigin == FillOrigin::Top) y0 = 1.0f - a; else y1 = a;
    }
    const int i0 = vertex({x0, y0}), i1 = vertex({x1, y0}), i2 = vertex({x1, y1}), i3 = vertex({x0, y1});
    const int quad[6] = {i0, i1, i2, i0, i2, i3};
    std::copy(quad, quad + 6, idx);
    ni = 6;
  } else {
    constexpr float kPi = std::numbers::pi_v<float>;
    float start = -kPi / 2;  // Bottom
    if (fillOrigin == FillOrigin::Right) start = 0.0f;
    if (fillOrigin == FillOrigin::Top) start = kPi / 2;
    if (fillOrigin == FillOrigin::Left) start = kPi;
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = a * 2.0f * kPi;
    const int centre = vertex({0.5f, 0.5f});
    // Boundary points: the start, every corner the sweep passes, the end.
    float angles[7];
    int na = 0;
    angles[na++] = 0.0f;
    for (int k = 0; k < 4; ++k) {
      const float corner = kPi / 4 + static_cast<float>(k) * kPi / 2;  // absolute corner angles
      // The corner's angle measured from the start in the direction of the sweep. Clockwise from
      // Bottom (-90 degrees), the corner at 225 gives -315, wrapped to 45.
      float rel = (corner - start) * dir;
      rel = std::fmod(rel, 2.0f * kPi);
      if (rel < 0) rel += 2.0f * kPi;
      // Corners at the very start or end are left out, as they would add triangles without area.
      if (rel > 1e-5f && rel < sweep - 1e-5f) angles[na++] = rel;
    }
    // At most four corners: sorted in place.
    for (int i = 2; i < na; ++i)
      for (int j = i; j > 1 && angles[j] < angles[j - 1]; --j) std::swap(angles[j], angles[j - 1]);
    // The end is larger than every corner kept, so it can follow the sorted ones.
    angles[na++] = sweep;
    int prev = vertex(SquareEdge(start + dir * angles[0]));
    for (int k = 1; k < na; ++k) {
      const int cur = vertex(SquareEdge(start + dir * angles[k]));
      idx[ni++] = centre;
      idx[ni++] = prev;
      idx[ni++] = cur;
      prev = cur;
    }
  }
  ctx.target->DrawMesh(pic, rasterW, rasterH, v, nv, idx, ni, drawColor());
}

}  // namespace tt::ui
