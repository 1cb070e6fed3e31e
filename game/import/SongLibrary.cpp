/*
 * Keeps the imported songs as a JSON list in the save folder and adds audio files to it.
 * ImportSong hashes a file first: known contents at most get a new path, unknown contents are
 * analysed, and changes go through Put. Put rereads the list under a lock, merges, writes, and
 * restores the earlier list in memory if writing fails. Load takes a file's songs only if FromJson
 * accepts every entry. The Find methods return pointers into songs_, so a later Load or Put makes
 * them invalid.
 */
#include "game/import/SongLibrary.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/BoundedJson.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/LoadOrSetAside.h"
#include "game/persistence/SerializationManager.h"

namespace tt::game {
namespace {

constexpr const char* kFormat = "tempo-table-songs";
constexpr int kVersion = 1;

// Lower-case digits only: the same hash in capitals is refused.
bool IsHash(const std::string& s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

// Derived from the hash alone, so the same contents get the same id wherever the file lies, and
// FromJson can check a stored id by working it out again.
std::string SongIdForHash(const std::string& hash) { return "song-" + hash.substr(0, 16); }

std::string SongLibrary::Path() { return SerializationManager::SaveFolder() + "/" + kFileName; }

// The missing flag is left out on purpose: it depends on the disk at the moment, and Load works it
// out anew.
std::string SongLibrary::ToJson(const std::vector<LibrarySong>& songs) {
  nlohmann::json list = nlohmann::json::array();
  for (const LibrarySong& s : songs)
    list.push_back({{"hash", s.hash},
                    {"id", s.id},
                    {"file", s.file},
                    {"title", s.title},
                    {"artist", s.artist},
                    {"bpm", s.bpm},
                    {"firstBeatSeconds", s.firstBeatSeconds},
                    {"lengthSeconds", s.lengthSeconds}});
  return nlohmann::json{{"format", kFormat}, {"version", kVersion}, {"songs", list}}.dump(2) + "\n";
}

// All or nothing: songs collect in a local list that moves to *out only after the last one passes,
// so a refusal leaves *out as it was.
bool SongLibrary::FromJson(const std::string& text, std::vector<LibrarySong>* out, std::string* problem) {
  const auto bad = [&](const std::string& why) {
    *problem = why;
    return false;
  };
  std::string why;
  // The root, the song list, a song, its members: nothing deeper belongs in the file.
  const std::optional<nlohmann::json> parsed = ParseBoundedJson(text, {kMaxFileBytes, 4}, &why);
  if (!parsed) return bad(why);
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) return bad("not a song library");
  if (doc.value("format", "") != kFormat) return bad("not a song library");
  // The type is tested before get, which throws on a value of another kind.
  if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int>() != kVersion)
    return bad("a version this game does not know");
  if (!doc.contains("songs") || !doc["songs"].is_array()) return bad("no song list");
  std::vector<LibrarySong> songs;
  for (const auto& entry : doc["songs"]) {
    if (!entry.is_object()) return bad("a song is not an object");
    LibrarySong s;
    // Each key is paired with the member it fills, so one loop checks, stores and names the key in
    // the refusal.
    for (auto [key, into] : {std::pair{"hash", &s.hash}, std::pair{"id", &s.id}, std::pair{"file", &s.file},
                             std::pair{"title", &s.title}, std::pair{"artist", &s.artist}}) {
      if (!entry.contains(key) || !entry[key].is_string()) return bad(std::string("a song has no ") + key);
      *into = entry[key].get<std::string>();
    }
    for (auto [key, into] : {std::pair{"bpm", &s.bpm}, std::pair{"firstBeatSeconds", &s.firstBeatSeconds},
                             std::pair{"lengthSeconds", &s.lengthSeconds}}) {
      if (!entry.contains(key) || !entry[key].is_number()) return bad(std::string("a song has no ") + key);
      *into = entry[key].get<double>();
      if (!std::isfinite(*into)) return bad(std::string("a song's ") + key + " is not a number");
    }
    if (!IsHash(s.hash) || s.id != SongIdForHash(s.hash)) return bad("a song's hash or id is damaged");
    // The tempo and length limits are one unit wider than their constants, so a value slightly
    // past them still loads. The first beat may lie up to a second before the file's start but
    // must come before its end: for a song of 180 s, -1 passes and 180 does not.
    if (s.bpm < kSlowestSongBpm - 1 || s.bpm > kFastestSongBpm + 1 || s.lengthSeconds <= 0 ||
        s.lengthSeconds > kLongestSongSeconds + 1 || s.firstBeatSeconds < -1 || s.firstBeatSeconds >= s.lengthSeconds)
      return bad("a song's tempo, first beat or length is out of range");
    // The merge in Put and both lookups count on a hash standing for one entry.
    for (const LibrarySong& other : songs)
      if (other.hash == s.hash) return bad("a song appears twice");
    songs.push_back(std::move(s));
  }
  *out = std::move(songs);
  return true;
}

void SongLibrary::Load() {
  songs_.clear();
  const auto parse = [this](const std::string& text, std::string* problem) { return FromJson(text, &songs_, problem); };
  switch (LoadOrSetAside(Path(), kMaxFileBytes, "song library", parse)) {
    case LoadOutcome::Loaded: {
      std::error_code ec;
      // An error also gives false here, so a file that cannot be reached counts as missing. The
      // song stays listed and can be found again by its hash.
      for (LibrarySong& s : songs_) s.missing = !std::filesystem::is_regular_file(s.file, ec);
      break;
    }
    case LoadOutcome::SetAside:
      songs_.clear();
      break;
    case LoadOutcome::NoFile:
      break;
  }
}

const LibrarySong* SongLibrary::FindByHash(const std::string& hash) const {
  for (const LibrarySong& s : songs_)
    if (s.hash == hash) return &s;
  return nullptr;
}

const LibrarySong* SongLibrary::FindById(const std::string& id) const {
  for (const LibrarySong& s : songs_)
    if (s.id == id) return &s;
  return nullptr;
}

// The song passed in must not be an element of this library's own list, because Load clears that
// list before song is read.
bool SongLibrary::Put(const LibrarySong& song, std::string* problem) {
  // Another copy of the game (the command line beside the window) may have added songs since the
  // load: the file's list is the one to add to. The lock keeps two copies from each merging the same
  // old list and the later write dropping the other's song.
  std::error_code folderError;
  std::filesystem::create_directories(SerializationManager::SaveFolder(), folderError);
  // Held until the function returns, so reading, merging and writing happen under one lock.
  FileLock lock(Path());
  std::vector<LibrarySong> before = songs_;
  Load();
  // Where both lists have a song, the file's entry wins. With A and B in the file and A and C
  // here, putting D writes A, B, C and D.
  for (const LibrarySong& mine : before)
    if (!FindByHash(mine.hash)) songs_.push_back(mine);
  bool replaced = false;
  for (LibrarySong& s : songs_)
    if (s.hash == song.hash) {
      s = song;
      replaced = true;
    }
  if (!replaced) songs_.push_back(song);
  try {
    const std::string text = ToJson(songs_);
    WriteFileAtomically(Path(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  } catch (const std::exception& e) {
    // Back to the list from before the call, so memory does not hold a song that the file lacks.
    songs_ = std::move(before);
    *problem = std::string("the song library cannot be written: ") + e.what();
    return false;
  }
  // The caller's copy may still carry missing from before the file was found again, as it does
  // when ImportSong moves a song.
  for (LibrarySong& s : songs_)
    if (s.hash == song.hash) s.missing = false;
  return true;
}

ImportOutcome ImportSong(SongLibrary& library, const std::string& file, const AnalysisProgress& progress) {
  ImportOutcome out;
  std::error_code ec;
  // The same form SongImporter uses for its paths, which lets its scan compare them with the
  // stored file as plain strings.
  const std::string where = std::filesystem::absolute(file, ec).lexically_normal().string();
  if (!std::filesystem::is_regular_file(where, ec)) {
    out.refusal = std::filesystem::exists(where, ec) ? "it is not a file" : "the file does not exist";
    return out;
  }
  // Hashing comes before the analysis, so a renamed or moved song is recognised without being
  // analysed again.
  const std::string hash = HashFileContents(where);
  if (hash.empty()) {
    out.refusal = "the file cannot be read";
    return out;
  }
  if (const LibrarySong* known = library.FindByHash(hash)) {
    // A copy, because Put reloads the list and known would then point at nothing.
    LibrarySong moved = *known;
    // A song already listed at this place writes nothing. A second copy elsewhere makes the
    // library point to the newer path.
    if (moved.file != where || moved.missing) {
      moved.file = where;
      if (!library.Put(moved, &out.refusal)) return out;
    }
    out.song = moved;
    out.song->missing = false;
    return out;
  }
  SongAnalysisOutcome analysis = AnalyseSongFile(where, progress);
  // Set before the result is looked at: it says that an analysis ran, not that it succeeded.
  out.analysed = true;
  if (!analysis.song) {
    out.refusal = analysis.refusal;
    return out;
  }
  LibrarySong song;
  song.hash = analysis.song->contentHash;
  song.id = SongIdForHash(song.hash);
  song.file = where;
  song.title = analysis.song->title;
  song.artist = analysis.song->artist;
  song.bpm = analysis.song->bpm;
  song.firstBeatSeconds = analysis.song->firstBeatSeconds;
  song.lengthSeconds = analysis.song->lengthSeconds;
  // If the list cannot be written, the outcome carries the reason and no song, even though the
  // analysis succeeded.
  if (!library.Put(song, &out.refusal)) return out;
  out.song = song;
  return out;
}

}  // namespace tt::game
