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
  // document keeps its aspect ratio, scaled so that it covers at least the requested size.
  SDL_Surface* Rasterise(int width, int height) const;

  Kind kind;
  uint64_t id;                     // never reused, so a cache keyed on it cannot mistake a new sprite
  std::string document;            // Vector: the SVG source
  SDL_Surface* surface = nullptr;  // Bitmap: decoded pixels, RGBA
  int documentWidth = 0, documentHeight = 0;  // Vector: document size; Target: texture size
};

// Back ends holding textures made from sprites register here to hear when a sprite goes away.
class SpriteTextureOwner {
 public:
  virtual void ForgetSprite(uint64_t spriteId) = 0;

 protected:
  SpriteTextureOwner();
  ~SpriteTextureOwner();
};

}  // namespace tt
