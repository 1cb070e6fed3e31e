#pragma once
// Internal to engine/render: where a picture is opaque, see-through or empty, so a software
// rasteriser is not asked to blend pixels that cover (or leave) what is under them anyway.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace tt::render_detail {

// A picture's texels in square cells, each cell classed by its alpha.
class CoverageGrid {
 public:
  enum class Cell : uint8_t { Empty, Opaque, Mixed };
  static constexpr int kCell = 16;  // texels per side

  CoverageGrid() = default;
  // `pixels` of `width` x `height` 32-bit texels, `pitch` bytes apart by row; `alphaShift` is the
  // bit position of the alpha channel within a texel.
  static CoverageGrid Measure(const void* pixels, int width, int height, int pitch, int alphaShift);

  int width() const { return width_; }  // texels
  int height() const { return height_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  Cell at(int column, int row) const { return cells_[static_cast<size_t>(row * columns_ + column)]; }
  // The class of every texel in [x0, x1) x [y0, y1) together (clamped to the picture): Empty or
  // Opaque only when every cell touched is.
  Cell Span(int x0, int y0, int x1, int y1) const;
  bool empty() const { return cells_.empty(); }
  bool allOpaque() const { return allOpaque_; }
  bool allEmpty() const { return allEmpty_; }

 private:
  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  bool allOpaque_ = false, allEmpty_ = false;
  std::vector<Cell> cells_;
};

// A part of an axis-aligned quad to draw: screen rectangle, the texture coordinates at its
// corners, and whether it may be drawn without blending.
struct QuadPiece {
  float x0, y0, x1, y1;  // screen pixels; x0 < x1 and y0 < y1 need not hold (a mirrored picture)
  float u0, v0, u1, v1;  // texture coordinates at (x0, y0) and (x1, y1)
  bool opaque;
};

// Splits an axis-aligned quad that shows the whole texture into pieces along a grid of whole
// screen pixels (kPiece a side, so neighbouring pieces meet exactly on any rasteriser): pieces
// wholly outside the view or over empty texels are left out, and each row's runs of opaque and of
// see-through pieces are merged. `corners` are in the order of the picture's bottom-left,
// bottom-right, top-right and top-left (texture v runs from the top). `filtered`: the texture is
// sampled with bilinear filtering, so a piece also counts the texels just beyond its edge.
// Appends to `out`; false when the quad is not axis-aligned (the caller draws it whole).
inline constexpr int kPiece = 32;
bool SplitByCoverage(const CoverageGrid& grid, const std::array<Vector2, 4>& corners, Vector2 view,
                     bool filtered, std::vector<QuadPiece>& out);

// True when the corners are a rectangle lined up with the screen's axes.
bool AxisAligned(const std::array<Vector2, 4>& corners);

}  // namespace tt::render_detail
