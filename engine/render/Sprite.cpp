#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SpriteData.h"

namespace tt {
namespace {

uint64_t NextSpriteId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

std::vector<SpriteTextureOwner*>& Owners() {
  static std::vector<SpriteTextureOwner*> owners;
  return owners;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::shared_ptr<Sprite> Fail(const std::string& message, std::string* error) {
  if (error)
    *error = message;
  else
    Log::Error(message);
  return nullptr;
}

}  // namespace

SpriteTextureOwner::SpriteTextureOwner() { Owners().push_back(this); }
SpriteTextureOwner::~SpriteTextureOwner() { std::erase(Owners(), this); }

Sprite::Data::~Data() {
  for (SpriteTextureOwner* owner : Owners()) owner->ForgetSprite(id);
  if (surface) SDL_FreeSurface(surface);
}

SDL_Surface* Sprite::Data::Rasterise(int width, int height) const {
  if (kind != Kind::Vector || documentWidth <= 0 || documentHeight <= 0) return nullptr;
  // The rasteriser keeps the aspect ratio and fits inside the box it is given; ask for the side
  // that needs the larger scale alone so the result covers the whole quad and is only ever shrunk.
  const double sx = static_cast<double>(width) / documentWidth;
  const double sy = static_cast<double>(height) / documentHeight;
  SDL_RWops* rw = SDL_RWFromConstMem(document.data(), static_cast<int>(document.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = sx >= sy ? IMG_LoadSizedSVG_RW(rw, std::max(1, width), 0)
                            : IMG_LoadSizedSVG_RW(rw, 0, std::max(1, height));
  SDL_RWclose(rw);
  return s;
}

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

bool Sprite::isSolid() const { return !data_ || data_->kind == Data::Kind::Solid; }

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, float pixelsPerUnit, std::string* error) {
  if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
    return Fail("picture " + path + ": pixels per unit must be positive", error);
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return Fail("picture not found or unreadable: " + path, error);
  if (bytes.empty()) return Fail("picture is empty: " + path, error);

  auto sprite = std::make_shared<Sprite>();
  sprite->path_ = path;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Fail("picture " + path + ": " + SDL_GetError(), error);

  if (IMG_isSVG(rw)) {
    // Parse once at document size to learn the size and to reject a broken document now rather
    // than at the first draw.
    SDL_Surface* probe = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    if (!probe || probe->w <= 0 || probe->h <= 0) {
      if (probe) SDL_FreeSurface(probe);
      return Fail("not a drawable SVG picture: " + path, error);
    }
    auto data = std::make_shared<Data>(Data::Kind::Vector, NextSpriteId());
    data->documentWidth = probe->w;
    data->documentHeight = probe->h;
    data->document = std::move(bytes);
    SDL_FreeSurface(probe);
    sprite->isVector_ = true;
    sprite->pixelSize_ = {static_cast<float>(data->documentWidth), static_cast<float>(data->documentHeight)};
    sprite->data_ = std::move(data);
  } else {
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return Fail("not a picture: " + path + " (" + SDL_GetError() + ")", error);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return Fail("picture " + path + ": " + SDL_GetError(), error);
    auto data = std::make_shared<Data>(Data::Kind::Bitmap, NextSpriteId());
    data->surface = rgba;
    sprite->pixelSize_ = {static_cast<float>(rgba->w), static_cast<float>(rgba->h)};
    sprite->data_ = std::move(data);
  }
  sprite->worldSize_ = sprite->pixelSize_ * (1.0f / pixelsPerUnit);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Solid(Vector2 worldSize) {
  auto sprite = std::make_shared<Sprite>();
  sprite->data_ = std::make_shared<Data>(Data::Kind::Solid, NextSpriteId());
  sprite->worldSize_ = worldSize;
  sprite->pixelSize_ = worldSize * 100.0f;
  return sprite;
}

}  // namespace tt
