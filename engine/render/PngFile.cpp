/*
 * Encodes a surface to PNG through an SDL stream whose callbacks append to a byte vector, then
 * passes the finished bytes to the atomic writer. The file is not touched until encoding has
 * succeeded.
 */
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <exception>
#include <vector>

#include "engine/core/AtomicFile.h"

namespace tt {
namespace {

// An SDL stream that only appends to a byte vector.
size_t Append(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size * count);
  // SDL counts objects written, not bytes, so a full write returns count.
  return count;
}
Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size()); }
Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
  // libpng only asks where it is; the stream is written front to back.
  return offset == 0 && whence == RW_SEEK_CUR ? Size(rw) : -1;
}
size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
int Close(SDL_RWops* rw) {
  // Frees only the stream; the vector belongs to WritePngFile.
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool WritePngFile(SDL_Surface* surface, const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    if (error) *error = "cannot write screenshot " + path + ": " + SDL_GetError();
    return false;
  }
  rw->size = Size;
  rw->seek = Seek;
  rw->read = Read;
  rw->write = Append;
  rw->close = Close;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  // The 1 makes SDL_image close the stream, which frees rw through Close, so it must not be used
  // or freed afterwards.
  if (IMG_SavePNG_RW(surface, rw, 1) != 0 || bytes.empty()) {
    if (error) *error = "cannot write screenshot " + path + ": " + SDL_GetError();
    return false;
  }
  // The writer reports failure by throwing; callers here get false and a message instead.
  try {
    WriteFileAtomically(path, bytes);
  } catch (const std::exception& e) {
    if (error) *error = "cannot write screenshot " + path + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace tt
