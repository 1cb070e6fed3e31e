// The player's song library (songs.json beside the save) on arbitrary bytes: it reads as a list of
// songs that writes back to a text reading as the same list, or is refused with a reason. Never a
// crash, never a song with a damaged key or a value out of range.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/import/SongLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tt::game::LibrarySong;
  using tt::game::SongLibrary;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<LibrarySong> songs;
  std::string problem;
  if (!SongLibrary::FromJson(text, &songs, &problem)) {
    if (problem.empty()) std::abort();
    return 0;
  }
  for (const LibrarySong& s : songs)
    if (s.id != tt::game::SongIdForHash(s.hash) || !(s.bpm > 0) || !(s.lengthSeconds > 0)) std::abort();
  std::vector<LibrarySong> again;
  if (!SongLibrary::FromJson(SongLibrary::ToJson(songs), &again, &problem) || again.size() != songs.size())
    std::abort();
  for (size_t i = 0; i < songs.size(); ++i)
    if (again[i].hash != songs[i].hash || again[i].file != songs[i].file || again[i].title != songs[i].title ||
        again[i].bpm != songs[i].bpm || again[i].firstBeatSeconds != songs[i].firstBeatSeconds)
      std::abort();
  return 0;
}
