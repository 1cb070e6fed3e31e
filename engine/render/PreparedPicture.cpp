/*
 * Turns a surface into ARGB words with a coverage grid, and later frees it. Preparation settles
 * the pixel format first, by an in-place swap or a converted copy, then measures coverage on the
 * result. The texture format choice reads both.
 */
#include "engine/render/PreparedPicture.h"

#include <SDL.h>

#include <vector>

namespace tt::render_detail {

namespace {

void SwapRedBlue(SDL_Surface* s) {
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  auto* rows = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    auto* px = reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t v = px[x];
      // Alpha and green stay put while the outer colour bytes trade places: 0xFF112233 becomes
      // 0xFF332211.
      px[x] = (v & 0xFF00FF00u) | ((v & 0x00FF0000u) >> 16) | ((v & 0x000000FFu) << 16);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

}  // namespace

CoverageGrid MeasureCoverage(SDL_Surface* s) {
  if (s->format->BytesPerPixel == 4 && s->format->Amask != 0) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    auto grid = CoverageGrid::Measure(s->pixels, s->w, s->h, s->pitch, s->format->Ashift);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return grid;
  }
  // No alpha channel: every texel covers. Measured from a made-up opaque row so the grid's shape
  // follows the surface.
  const std::vector<uint32_t> row(static_cast<size_t>(s->w), 0xFF000000u);
  // A pitch of 0 makes each line reread the one row; 24 is where its alpha byte sits.
  return CoverageGrid::Measure(row.data(), s->w, s->h, 0, 24);
}

PreparedPicture PreparePicture(SDL_Surface* s) {
  PreparedPicture p;
  if (!s) return p;
  if (s->format->format == SDL_PIXELFORMAT_ABGR8888) {
    // The view is created before the swap, so if that fails the pixels are still ABGR and the
    // conversion below handles them.
    if (SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch,
                                                               SDL_PIXELFORMAT_ARGB8888)) {
      SwapRedBlue(s);
      p.owner = s;
      s = view;
    }
  }
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
      SDL_FreeSurface(s);
      s = converted;
    }
  }
  p.surface = s;
  p.coverage = MeasureCoverage(s);
  return p;
}

void ReleasePicture(PreparedPicture& p) {
  // The view goes before the pixels it points into.
  if (p.surface) SDL_FreeSurface(p.surface);
  if (p.owner) SDL_FreeSurface(p.owner);
  p.surface = p.owner = nullptr;
}

uint32_t DirectTextureFormat(const PreparedPicture& p, uint32_t opaqueFormat) {
  if (!p.surface) return 0;
  const uint32_t own = p.surface->format->format;
  if (!p.coverage.allOpaque() || opaqueFormat == 0 || opaqueFormat == own) return own;
  // A covering picture left in another format falls through to 0.
  if (opaqueFormat == SDL_PIXELFORMAT_RGB888 && own == SDL_PIXELFORMAT_ARGB8888) return opaqueFormat;
  return 0;
}

}  // namespace tt::render_detail
