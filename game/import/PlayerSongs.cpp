/*
 * Turns the player's library songs into tracks held by the content, makes slowed practice copies
 * of a track, and runs the command-line import. TrackForSong looks for a song's track by id and
 * goes through MakePlayerTrack for a new song or a moved file. PracticeTrack starts from an
 * existing track, renders its clip to a cache file when there is none yet, and scales the timing
 * to match. These three report failure as null with the reason written through _error, so callers
 * must pass a real string.
 */
#include "game/import/PlayerSongs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "game/content/Content.h"
#include "game/content/Records.h"
#include "game/import/analysis/PracticeRender.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {

std::unique_ptr<TrackSO> MakePlayerTrack(const LibrarySong& _song, std::string* _error) {
  std::string why;
  std::shared_ptr<AudioClip> clip = AudioClip::Open(_song.file, &why);
  // Open may give no reason; the message then falls back to the file's name.
  if (!clip) {
    *_error = why.empty() ? "cannot open " + _song.file : why;
    return nullptr;
  }
  auto track = std::make_unique<TrackSO>();
  track->id = _song.id;
  track->clip = std::move(clip);
  track->bpm = static_cast<float>(_song.bpm);
  track->artist = _song.artist;
  track->track = _song.title;
  track->firstBeatSeconds = static_cast<float>(_song.firstBeatSeconds);
  track->isPlayerSong = true;
  return track;
}

TrackSO* TrackForSong(Content& _content, const LibrarySong& _song, std::string* _error) {
  for (const auto& t : _content.playerTracks())
    if (t->id == _song.id) {
      // The same song found at a new place: the clip follows it.
      if (t->clip && t->clip->path() != _song.file) {
        // A whole track is built only for its clip. The existing record stays, so pointers to it
        // remain good, and if the new file does not open it keeps its old clip.
        std::unique_ptr<TrackSO> fresh = MakePlayerTrack(_song, _error);
        if (!fresh) return nullptr;
        t->clip = fresh->clip;
      }
      return t.get();
    }
  std::unique_ptr<TrackSO> track = MakePlayerTrack(_song, _error);
  return track ? _content.AddPlayerTrack(std::move(track)) : nullptr;
}

std::string PracticeCachePath(const TrackSO& _track, int _percent) {
  if (!_track.clip || _track.clip->path().empty()) return {};
  // Named by the track and the source file's size and time, so a changed file is rendered anew.
  std::error_code ec;
  const auto size = std::filesystem::file_size(_track.clip->path(), ec);
  const auto stamp = static_cast<uint64_t>(
      std::filesystem::last_write_time(_track.clip->path(), ec).time_since_epoch().count());
  // The percentage is in the name too, so each speed has its own file: id song-ab at 75 % gives
  // practice/song-ab-75-, then size and time.
  return SerializationManager::SaveFolder() + "/practice/" + _track.id + "-" + std::to_string(_percent) + "-" +
         std::to_string(size) + "-" + std::to_string(stamp) + ".wav";
}

TrackSO* PracticeTrack(Content& _content, TrackSO& _track, int _percent, const AnalysisProgress& _progress,
                       std::string* _error) {
  // Comes before the file check, so a track without a file still plays at full speed.
  if (_percent == 100) return &_track;
  if (!IsPracticePercent(_percent)) {
    *_error = "a practice speed is 50 to 100 % in steps of 5";
    return nullptr;
  }
  if (!_track.clip || _track.clip->path().empty()) {
    *_error = "the track " + _track.id + " has no file to slow down";
    return nullptr;
  }
  const std::string cached = PracticeCachePath(_track, _percent);
  std::error_code ec;
  // The render runs only when the cache has no such file.
  if (!std::filesystem::is_regular_file(cached, ec) &&
      !RenderAtPracticeSpeed(_track.clip->path(), cached, _percent, _progress, _error))
    return nullptr;
  std::string why;
  std::shared_ptr<AudioClip> clip = AudioClip::Open(cached, &why);
  if (!clip) {
    *_error = why;
    return nullptr;
  }
  // Copied whole, so the id, title and artist stay those of the original; only the fields set
  // below differ.
  auto practice = std::make_unique<TrackSO>(_track);
  const float factor = static_cast<float>(_percent) / 100.0f;
  practice->clip = std::move(clip);
  // Slower playing means fewer beats a minute but a later first beat, hence times for one and
  // divide for the other. At 50 %, 120 bpm becomes 60 and a first beat at 0.4 s moves to 0.8 s.
  practice->bpm = _track.bpm * factor;
  practice->firstBeatSeconds = _track.firstBeatSeconds / factor;
  practice->speedPercent = _percent;
  return _content.AddPracticeTrack(std::move(practice));
}

int AddLibraryTracks(Content& _content, const SongLibrary& _library) {
  int count = 0;
  for (const LibrarySong& song : _library.songs()) {
    if (song.missing) continue;
    std::string why;
    // A song that does not open adds 0 and its reason is dropped, so one bad file does not keep
    // the others out.
    count += TrackForSong(_content, song, &why) != nullptr;
  }
  return count;
}

void TerminalProgress::Show(const std::string& _name, double _done) {
  if (!terminal) return;
  // Rounding first means a redraw only when the whole percent changes. The clamp also keeps both
  // bar lengths from going negative, which the size_t casts would turn into huge strings.
  const int percent = std::clamp(static_cast<int>(std::lround(_done * 100.0)), 0, 100);
  if (percent == shown) return;
  shown = percent;
  constexpr int kWidth = 30;
  // Integer division rounds down: 50 % fills 15 cells, 99 % fills 29, and only 100 % fills all 30.
  const int filled = percent * kWidth / 100;
  std::string name = _name.size() > 40 ? _name.substr(0, 37) + "..." : _name;
  // Back to the line's start and erase to its end, so a shorter name leaves nothing of a longer
  // one behind.
  out << "\r\033[K[" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(kWidth - filled), '.')
      << "] " << percent << "% " << name << std::flush;
  drawn = true;
}

void TerminalProgress::Clear() {
  if (drawn) out << "\r\033[K" << std::flush;
  drawn = false;
  // No percent equals -1, so the next file's bar is drawn even if it starts where this one
  // stopped.
  shown = -1;
}

std::string ImportLine(const LibrarySong& _song) {
  // Three decimals: a tempo to a thousandth of a beat a minute, a first beat to the millisecond.
  const auto round3 = [](double v) { return std::round(v * 1000.0) / 1000.0; };
  nlohmann::json j = {{"file", _song.file},
                      {"id", _song.id},
                      {"title", _song.title},
                      {"artist", _song.artist},
                      {"bpm", round3(_song.bpm)},
                      {"firstBeatSeconds", round3(_song.firstBeatSeconds)},
                      {"lengthSeconds", round3(_song.lengthSeconds)}};
  return j.dump();
}

int RunImportCommand(const std::vector<std::string>& _files, std::ostream& _out, std::ostream& _err, bool _terminal) {
  SongLibrary library;
  library.Load();
  TerminalProgress progress(_err, _terminal);
  bool anyRefused = false;
  for (const std::string& file : _files) {
    const std::string name = std::filesystem::path(file).filename().string();
    const ImportOutcome result = ImportSong(library, file, [&](double done) { progress.Show(name, done); });
    // The bar goes before either stream gets its line, or the two would mix on a shared terminal.
    progress.Clear();
    if (result.song) {
      _out << ImportLine(*result.song) << '\n' << std::flush;
    } else {
      // A refusal only marks the exit code; the remaining files are still imported.
      anyRefused = true;
      _err << "tempo-table: " << file << ": " << result.refusal << '\n' << std::flush;
    }
  }
  return anyRefused ? 2 : 0;
}

}  // namespace tt::game
