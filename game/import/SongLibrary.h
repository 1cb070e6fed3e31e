#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/import/analysis/SongAnalysis.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {

// One of the player's own songs as the library keeps it.
struct LibrarySong {
  std::string hash;  // SHA-256 of the file's bytes: the key, so a moved or renamed file keeps its bests
  std::string id;    // the track id the game plays it by (--track, personal bests)
  std::string file;  // where the file was last found, absolute
  std::string title, artist;
  double bpm = 0.0;
  double firstBeatSeconds = 0.0;
  double lengthSeconds = 0.0;
  bool missing = false;  // not in the file: the file is not at `file` now (seen at load)
};

// The track id of a song with this content hash.
std::string SongIdForHash(const std::string& hash);

// The player's imported songs, in their own file beside the save. Written whole and atomically after
// every change; a file that does not load is set aside as <name>.unreadable, never overwritten. A
// song whose file has gone stays listed (as missing) until its file is imported again.
class SongLibrary {
 public:
  static constexpr const char* kFileName = SerializationManager::kSongLibraryFileName;
  static constexpr const char* kUnreadableSuffix = ".unreadable";
  static constexpr size_t kMaxFileBytes = 16u << 20;

  static std::string Path();  // the save folder + kFileName

  void Load();
  const std::vector<LibrarySong>& songs() const { return songs_; }
  const LibrarySong* FindByHash(const std::string& hash) const;
  const LibrarySong* FindById(const std::string& id) const;

  // Adds the song, or updates the one with its hash (its new place, its analysis), and writes the
  // file, keeping songs another copy of the game added meanwhile. False with a reason when the
  // file cannot be written; the library in memory is then as it was.
  bool Put(const LibrarySong& song, std::string* problem);

  static std::string ToJson(const std::vector<LibrarySong>& songs);
  static bool FromJson(const std::string& text, std::vector<LibrarySong>* out, std::string* problem);

 private:
  std::vector<LibrarySong> songs_;
};

struct ImportOutcome {
  std::optional<LibrarySong> song;
  std::string refusal;    // why the file was not imported (one line)
  bool analysed = false;  // false: the library knew the file's content already
};

// Imports one file: a file whose content the library has is only noted at its new place; another
// is analysed and added. A refused file changes nothing in the library.
ImportOutcome ImportSong(SongLibrary& library, const std::string& file, const AnalysisProgress& progress = {});

}  // namespace tt::game
