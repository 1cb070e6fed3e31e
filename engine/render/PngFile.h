#pragma once
#include <string>

struct SDL_Surface;

namespace tt {

// Encodes the surface as PNG in memory and writes it through the atomic writer, so a full disk is
// found (at the write, the flush or the close) and never leaves a partial or empty picture behind.
// False with a message naming the file.
bool WritePngFile(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace tt
