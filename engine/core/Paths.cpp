/*
 * Turns SDL's folder strings into owned ones without trailing separators, and probes for the
 * assets relative to the executable.
 */
#include "engine/core/Paths.h"

#include <SDL.h>

#include <filesystem>

namespace tt {
namespace {
// Takes ownership of p and frees it after copying; a lone "/" survives the trimming.
std::string TakeSdlPath(char* p) {
  if (!p) return {};
  std::string s(p);
  SDL_free(p);
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}
}  // namespace

std::string DefaultPersistentDataPath() { return TakeSdlPath(SDL_GetPrefPath("TempoTable", "TempoTable")); }

std::string ExecutableDir() { return TakeSdlPath(SDL_GetBasePath()); }

std::string FindAssetsBesideBinary() {
  namespace fs = std::filesystem;
  const fs::path exe = ExecutableDir();
  if (exe.empty()) return {};
  for (const fs::path& candidate :
       {exe / ".." / "assets", exe / "assets", exe / ".." / "share" / "tempo-table" / "assets"}) {
    std::error_code ec;
    // The first candidate with a content subfolder wins; ec keeps filesystem errors from throwing.
    if (fs::is_directory(candidate / "content", ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return {};
}

}  // namespace tt
