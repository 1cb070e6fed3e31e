#pragma once
#include <cstdint>

#include "engine/render/Coverage.h"

struct SDL_Surface;

namespace tt::render_detail {

// A picture ready to become a texture: its pixels in the format textures are made in (so making
// the texture is a copy, and drawing it needs no conversion), and where it is opaque. Both the
// drawing target (a picture met while drawing) and the loading queue (a scene's pictures made
// ahead) make them, on worker threads.
struct PreparedPicture {
  SDL_Surface* surface = nullptr;  // ARGB8888 (or what a bitmap could not be converted from)
  SDL_Surface* owner = nullptr;    // holds the pixels when `surface` is a view over them (else null)
  CoverageGrid coverage;
};

// Takes ownership of `s` (null in, empty out). The rasteriser's R, G, B, A bytes are turned into
// A, R, G, B words where they lie, without a second picture's worth of memory.
PreparedPicture PreparePicture(SDL_Surface* s);
void ReleasePicture(PreparedPicture& p);
CoverageGrid MeasureCoverage(SDL_Surface* s);

// The format a texture of `p` is made in on a target whose pictures that cover are best kept in
// `opaqueFormat` (0: no preference), when that needs no conversion of its pixels: the ARGB words
// of a picture that covers fill an RGB888 texture as they are (the alpha byte is ignored).
// 0 when the pixels would have to be converted first.
uint32_t DirectTextureFormat(const PreparedPicture& p, uint32_t opaqueFormat);

}  // namespace tt::render_detail
