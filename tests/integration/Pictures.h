#pragma once
// Pictures the tests read back: a PNG the game or a test wrote, as 8-bit RGBA pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tt::testing_pictures {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgba;  // one pixel per entry, R in the low byte
  uint8_t Channel(int x, int y, int c) const {
    return static_cast<uint8_t>(rgba[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] >>
                                (8 * c));
  }
};

inline Picture Load(const std::filesystem::path& path) {
  Picture p;
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return p;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return p;
  p.width = s->w;
  p.height = s->h;
  p.rgba.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&p.rgba[static_cast<size_t>(y) * static_cast<size_t>(s->w)],
                static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return p;
}

}  // namespace tt::testing_pictures
