#pragma once
// Internal to engine/render: what a Sprite holds behind its opaque Data pointer.
#include <cstdint>
#include <string>

#include "engine/render/Sprite.h"

struct SDL_Surface;

namespace tt {

struct Sprite::Data {
  enum class Kind { Solid, Bitmap, Vector, Target };

  Data(Kind k, uint64_t uniqueId) : kind(k), id(uniqueId) {}
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
  // Frees the pixels and tells every live back end to drop the textures made from them.
  ~Data();

  // A new surface (caller frees) of the vector document drawn at about width x height pixels: the
  // document keeps its aspect ratio, scaled so that it covers at least the requested size, and is
  // exactly that size when the two differ only by the rasteriser's rounding (a pixel at most).
  // Big pictures are drawn in bands on several threads unless `inBands` is false: whole on the
  // calling thread, with no second picture's worth of memory on the way (work ahead of need).
  SDL_Surface* Rasterise(int width, int height, bool inBands = true) const;

  Kind kind;
  uint64_t id;                     // never reused, so a cache keyed on it cannot mistake a new sprite
  std::string document;            // Vector: the SVG source
  SDL_Surface* surface = nullptr;  // Bitmap: decoded pixels, RGBA
  int documentWidth = 0, documentHeight = 0;  // Vector: document size; Target: texture size
};

namespace render_detail {

// Big pictures (a level's background, a phone's wallpaper: three million pixels, 80 ms and more
// on one core) are rasterised in horizontal bands on several threads. Each band is the document
// with its view moved down by a whole number of output rows and cut to the band's height, drawn at
// the same scale, so its rows are the whole picture's (up to the rasteriser's own rounding along
// long slanted edges, which it accumulates from the top of whatever it draws). `width` as for a
// whole rasterisation driven by width. Null when the picture is small, the machine has one core,
// or the document is not written in a form that can be cut (width and height in user units equal
// to its viewBox, no preserveAspectRatio); the caller then draws it whole.
SDL_Surface* RasteriseInBands(const std::string& document, int width);

}  // namespace render_detail

// Back ends holding textures made from sprites register here to hear when a sprite goes away.
class SpriteTextureOwner {
 public:
  virtual void ForgetSprite(uint64_t spriteId) = 0;

 protected:
  SpriteTextureOwner();
  ~SpriteTextureOwner();
};

}  // namespace tt
