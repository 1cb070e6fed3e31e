/*
 * Works out a picture's format and size from its first bytes, and limits what SDL may allocate
 * while one is decoded. ReadPictureHeader goes by signature, checks the length before reading at
 * fixed offsets, and sets sizeKnown only once both sides are read. PictureAllocationCap works
 * apart from it, through per-thread state that the wrappers around SDL's allocator consult.
 */
#include "engine/render/PictureHeader.h"

#include <SDL.h>

#include <mutex>

namespace tt {
namespace {

// The caller must have checked that the bytes lie within b. The uint8_t casts keep a signed char
// from widening with its high bits set.
uint32_t Be32(std::string_view b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(b[at + 3])};
}
uint32_t Be16(std::string_view b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 8) | uint32_t{static_cast<uint8_t>(b[at + 1])};
}
uint32_t Le16(std::string_view b, size_t at) {
  return uint32_t{static_cast<uint8_t>(b[at])} | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 8);
}
uint32_t Le24(std::string_view b, size_t at) { return Le16(b, at) | (uint32_t{static_cast<uint8_t>(b[at + 2])} << 16); }
uint32_t Le32(std::string_view b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

// Hops from segment to segment after the two-byte start marker until a frame header gives the
// size; if none is reached, sizeKnown stays false.
void Jpeg(std::string_view b, PictureHeader& h) {
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (static_cast<uint8_t>(b[i]) != 0xFF) return;
    const uint8_t marker = static_cast<uint8_t>(b[i + 1]);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return;  // end, or the scan before any frame header
    const uint32_t length = Be16(b, i + 2);
    // C4, C8 and CC lie in the frame range but are not frame headers (C4 holds Huffman tables), so
    // no size may be read from them.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > b.size()) return;
      h.height = Be16(b, i + 5);
      h.width = Be16(b, i + 7);
      h.sizeKnown = true;
      return;
    }
    if (length < 2) return;
    // The length counts its own two bytes but not the marker's: from i = 2, a length of 16 leads
    // to 20.
    i += 2 + length;
  }
}

void Webp(std::string_view b, PictureHeader& h) {
  if (b.size() < 30) return;
  const std::string_view chunk = b.substr(12, 4);
  if (chunk == "VP8X") {
    h.width = int64_t{Le24(b, 24)} + 1;
    h.height = int64_t{Le24(b, 27)} + 1;
  } else if (chunk == "VP8L") {
    // Two 14-bit fields, width lowest, each stored one less than the side: 0x3FFF gives 16384 by
    // 1.
    const uint32_t bits = Le32(b, 21);
    h.width = int64_t{bits & 0x3FFF} + 1;
    h.height = int64_t{(bits >> 14) & 0x3FFF} + 1;
  } else if (chunk == "VP8 ") {
    h.width = Le16(b, 26) & 0x3FFF;
    h.height = Le16(b, 28) & 0x3FFF;
  } else {
    return;
  }
  h.sizeKnown = true;
}

// SDL's allocator, wrapped once so that a thread decoding a picture can refuse what it cannot pay.
thread_local size_t tCap = 0;
thread_local bool tRefused = false;
SDL_malloc_func gMalloc = nullptr;
SDL_calloc_func gCalloc = nullptr;
SDL_realloc_func gRealloc = nullptr;
SDL_free_func gFree = nullptr;

// A cap of 0 means no limit. Each request is judged alone, so many small ones may add up past the
// cap.
bool Refuse(size_t bytes) {
  if (tCap == 0 || bytes <= tCap) return false;
  tRefused = true;
  return true;
}
void* CappedMalloc(size_t n) { return Refuse(n) ? nullptr : gMalloc(n); }
void* CappedCalloc(size_t n, size_t size) {
  // The division comes first because a wrapped n * size could look small enough to pass Refuse.
  return (size != 0 && n > SIZE_MAX / size) || Refuse(n * size) ? nullptr : gCalloc(n, size);
}
void* CappedRealloc(void* p, size_t n) { return Refuse(n) ? nullptr : gRealloc(p, n); }
void CappedFree(void* p) { gFree(p); }

void WrapSdlAllocator() {
  // Wrapping a second time would save the wrappers as the underlying functions, and they would
  // call themselves without end.
  static std::once_flag once;
  std::call_once(once, [] {
    // The wrappers end in the functions SDL had, so memory allocated before them is freed as before.
    SDL_GetMemoryFunctions(&gMalloc, &gCalloc, &gRealloc, &gFree);
    SDL_SetMemoryFunctions(CappedMalloc, CappedCalloc, CappedRealloc, CappedFree);
  });
}

}  // namespace

PictureHeader ReadPictureHeader(std::string_view b) {
  PictureHeader h;
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    h.format = PictureFormat::Png;
    if (b.size() >= 24 && b.substr(12, 4) == "IHDR") {
      h.width = Be32(b, 16);
      h.height = Be32(b, 20);
      h.sizeKnown = true;
    }
  } else if (b.size() >= 3 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xD8 &&
             static_cast<uint8_t>(b[2]) == 0xFF) {
    h.format = PictureFormat::Jpeg;
    Jpeg(b, h);
  } else if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
    h.format = PictureFormat::Gif;
    if (b.size() >= 10) {
      h.width = Le16(b, 6);
      h.height = Le16(b, 8);
      h.sizeKnown = true;
    }
  } else if (b.size() >= 2 && b.substr(0, 2) == "BM") {
    h.format = PictureFormat::Bmp;
    if (b.size() >= 26) {
      const uint32_t dib = Le32(b, 14);
      if (dib == 12) {
        h.width = Le16(b, 18);
        h.height = Le16(b, 20);
      } else {
        h.width = static_cast<int32_t>(Le32(b, 18));
        h.height = static_cast<int32_t>(Le32(b, 22));
        // The height is already 64-bit here, so even the lowest 32-bit value can be negated.
        if (h.height < 0) h.height = -h.height;  // rows top down
      }
      h.sizeKnown = true;
    }
  } else if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") {
    h.format = PictureFormat::Webp;
    Webp(b, h);
  }
  return h;
}

bool PictureSizeAllowed(int64_t width, int64_t height) {
  // Bounding the sides first keeps the product from overflowing. 8192 x 4096 is exactly the pixel
  // limit and passes; 8192 x 8192 does not.
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

PictureAllocationCap::PictureAllocationCap(size_t maxBytes) : previous_(tCap), previousRefused_(tRefused) {
  WrapSdlAllocator();
  tCap = maxBytes;
  tRefused = false;
}

PictureAllocationCap::~PictureAllocationCap() {
  tCap = previous_;
  // A refusal under an inner cap is passed on to the outer one, so nested caps must end in reverse
  // order, on their own thread.
  tRefused = previousRefused_ || tRefused;
}

bool PictureAllocationCap::refused() const { return tRefused; }

}  // namespace tt
