#include "engine/render/Coverage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tt::render_detail {

CoverageGrid CoverageGrid::Measure(const void* pixels, int width, int height, int pitch, int alphaShift) {
  CoverageGrid g;
  if (!pixels || width <= 0 || height <= 0) return g;
  g.width_ = width;
  g.height_ = height;
  g.columns_ = (width + kCell - 1) / kCell;
  g.rows_ = (height + kCell - 1) / kCell;
  // Per cell: did any texel have alpha 0, did any have alpha 255, did any have something between.
  struct Seen {
    bool clear = false, solid = false, partial = false;
  };
  std::vector<Seen> seen(static_cast<size_t>(g.columns_) * static_cast<size_t>(g.rows_));
  const auto* base = static_cast<const uint8_t*>(pixels);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * pitch);
    Seen* cells = &seen[static_cast<size_t>(y / kCell) * static_cast<size_t>(g.columns_)];
    for (int x = 0; x < width; ++x) {
      const uint32_t a = (row[x] >> alphaShift) & 0xFFu;
      Seen& s = cells[x / kCell];
      if (a == 0)
        s.clear = true;
      else if (a == 0xFF)
        s.solid = true;
      else
        s.partial = true;
    }
  }
  g.cells_.resize(seen.size());
  g.allOpaque_ = g.allEmpty_ = true;
  for (size_t i = 0; i < seen.size(); ++i) {
    const Seen& s = seen[i];
    const Cell c = s.partial || (s.clear && s.solid) ? Cell::Mixed : s.solid ? Cell::Opaque : Cell::Empty;
    g.cells_[i] = c;
    g.allOpaque_ = g.allOpaque_ && c == Cell::Opaque;
    g.allEmpty_ = g.allEmpty_ && c == Cell::Empty;
  }
  return g;
}

bool AxisAligned(const std::array<Vector2, 4>& c) {
  constexpr float kSlack = 1e-3f;
  return std::fabs(c[0].y - c[1].y) < kSlack && std::fabs(c[3].y - c[2].y) < kSlack &&
         std::fabs(c[0].x - c[3].x) < kSlack && std::fabs(c[1].x - c[2].x) < kSlack;
}

CoverageGrid::Cell CoverageGrid::Span(int x0, int y0, int x1, int y1) const {
  x0 = std::max(x0, 0) / kCell;
  y0 = std::max(y0, 0) / kCell;
  x1 = (std::min(x1, width_) + kCell - 1) / kCell;
  y1 = (std::min(y1, height_) + kCell - 1) / kCell;
  bool anyEmpty = false, anyOpaque = false;
  for (int r = y0; r < y1; ++r)
    for (int c = x0; c < x1; ++c) {
      const Cell cell = at(c, r);
      if (cell == Cell::Mixed) return Cell::Mixed;
      (cell == Cell::Empty ? anyEmpty : anyOpaque) = true;
    }
  if (anyEmpty && anyOpaque) return Cell::Mixed;
  return anyOpaque ? Cell::Opaque : Cell::Empty;
}

bool SplitByCoverage(const CoverageGrid& grid, const std::array<Vector2, 4>& c, Vector2 view, bool filtered,
                     std::vector<QuadPiece>& out) {
  if (!AxisAligned(c)) return false;
  // Nothing is known of a picture drawn at run time (a render target): it is drawn whole, never
  // taken for an empty one.
  if (grid.empty()) return false;
  if (grid.allEmpty()) return true;
  // Texture u runs from the bottom-left corner to the bottom-right one, v from the top down.
  const double left = c[0].x, right = c[1].x, top = c[3].y, bottom = c[0].y;
  if (grid.allOpaque() || !(std::fabs(right - left) > 0.0) || !(std::fabs(bottom - top) > 0.0)) {
    out.push_back({c[0].x, c[3].y, c[1].x, c[0].y, 0.0f, 0.0f, 1.0f, 1.0f, grid.allOpaque()});
    return true;
  }
  // The pieces' edges: the quad's own edges, and whole pixels kPiece apart from the quad's first
  // whole pixel, clipped to the view (with a piece's margin, as nothing beyond it is seen).
  struct Edges {
    std::vector<double> at;  // screen, in the quad's direction (decreasing for a mirrored quad)
    void Make(double from, double to, double size) {
      at.clear();
      const double lo = std::min(from, to), hi = std::max(from, to);
      // Aligned to the quad's first whole pixel, so a quad placed texel on pixel is cut on its
      // texture's cell lines; far off-screen stretches stay one piece.
      const double base = std::floor(lo);
      const double skip = std::max(1.0, std::ceil((-kPiece - base) / kPiece));
      at.push_back(lo);
      for (double e = base + skip * kPiece; e < hi && e <= size + kPiece; e += kPiece)
        if (e > lo) at.push_back(e);
      at.push_back(hi);
      if (from > to) std::reverse(at.begin(), at.end());
    }
  };
  thread_local Edges xs, ys;
  xs.Make(left, right, view.x);
  ys.Make(top, bottom, view.y);
  const double texW = grid.width(), texH = grid.height();
  const int margin = filtered ? 1 : 0;
  auto U = [&](double x) { return (x - left) / (right - left); };
  auto V = [&](double y) { return (y - top) / (bottom - top); };
  auto Visible = [](double a, double b, double size) { return std::max(a, b) > 0.0 && std::min(a, b) < size; };
  // The texels a piece samples: its span in texel space, widened by the filter's reach.
  auto TexelSpan = [&](double a, double b, double texels, int& t0, int& t1) {
    const double lo = std::min(a, b) * texels, hi = std::max(a, b) * texels;
    t0 = static_cast<int>(std::floor(lo + 1e-6)) - margin;
    t1 = static_cast<int>(std::ceil(hi - 1e-6)) + margin;
  };

  struct Run {
    size_t first, last;  // x edges, piece first..last inclusive
    bool opaque;
    bool operator==(const Run&) const = default;
  };
  // Kept between calls, as the edges are, so a steady frame draws without allocating.
  thread_local std::vector<Run> previous, current;
  previous.clear();
  size_t previousStart = out.size();
  for (size_t row = 0; row + 1 < ys.at.size(); ++row) {
    current.clear();
    const double y0 = ys.at[row], y1 = ys.at[row + 1];
    if (Visible(y0, y1, view.y)) {
      int ty0, ty1;
      TexelSpan(V(y0), V(y1), texH, ty0, ty1);
      for (size_t col = 0; col + 1 < xs.at.size(); ++col) {
        const double x0 = xs.at[col], x1 = xs.at[col + 1];
        if (!Visible(x0, x1, view.x)) continue;
        int tx0, tx1;
        TexelSpan(U(x0), U(x1), texW, tx0, tx1);
        const CoverageGrid::Cell cell = grid.Span(tx0, ty0, tx1, ty1);
        if (cell == CoverageGrid::Cell::Empty) continue;
        const bool opaque = cell == CoverageGrid::Cell::Opaque;
        if (!current.empty() && current.back().last + 1 == col && current.back().opaque == opaque)
          current.back().last = col;
        else
          current.push_back({col, col, opaque});
      }
    }
    if (!current.empty() && current == previous) {
      for (size_t i = previousStart; i < out.size(); ++i) {
        out[i].y1 = static_cast<float>(y1);
        out[i].v1 = static_cast<float>(V(y1));
      }
      continue;
    }
    previousStart = out.size();
    for (const Run& r : current) {
      const double x0 = xs.at[r.first], x1 = xs.at[r.last + 1];
      out.push_back({static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1),
                     static_cast<float>(U(x0)), static_cast<float>(V(y0)), static_cast<float>(U(x1)),
                     static_cast<float>(V(y1)), r.opaque});
    }
    previous.swap(current);
  }
  return true;
}

}  // namespace tt::render_detail
