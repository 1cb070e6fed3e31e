#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/import/SongLibrary.h"

namespace tt::game {

class Content;
struct TrackSO;

// The game's track record of a library song (its clip opened, its first beat as the grid's origin);
// null with a reason when its file does not open.
std::unique_ptr<TrackSO> MakePlayerTrack(const LibrarySong& _song, std::string* _error);

// The content's track of that song, added if it has none yet; null with a reason when its file
// does not open.
TrackSO* TrackForSong(Content& _content, const LibrarySong& _song, std::string* _error);

// Where the practice copy of `_track` at `_percent` % is kept once rendered; empty for a track
// without a file.
std::string PracticeCachePath(const TrackSO& _track, int _percent);

// The practice copy of `_track` at `_percent` % of its speed: its clip rendered once into the save
// folder's practice cache (reused after), its tempo and first beat scaled to match. The track itself
// for 100 %; null with a reason when the rendering fails.
TrackSO* PracticeTrack(Content& _content, TrackSO& _track, int _percent, const AnalysisProgress& _progress,
                       std::string* _error);

// Every library song whose file is there, as tracks of the content. Returns how many are now there.
int AddLibraryTracks(Content& _content, const SongLibrary& _library);

// Shows a long import's progress on a terminal: a bar with the file's name, redrawn in place on one
// line. On anything but a terminal it writes nothing.
class TerminalProgress {
 public:
  TerminalProgress(std::ostream& _out, bool _terminal) : out(_out), terminal(_terminal) {}
  void Show(const std::string& _name, double _done);
  void Clear();

 private:
  std::ostream& out;
  bool terminal;
  int shown = -1;
  bool drawn = false;
};

// `tempo-table import FILE...`: each file analysed into the library, a JSON line per imported file
// on `_out`, a line per refused one on `_err`. Returns 0, or 2 when any file was refused.
int RunImportCommand(const std::vector<std::string>& _files, std::ostream& _out, std::ostream& _err, bool _terminal);

// A file's import line: {"file", "id", "title", "artist", "bpm", "firstBeatSeconds", "lengthSeconds"}.
std::string ImportLine(const LibrarySong& _song);

}  // namespace tt::game
