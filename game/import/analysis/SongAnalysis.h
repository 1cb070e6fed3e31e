#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Finding the beat of a player's own song: tempo, where the first beat falls, and whether the tempo
// is steady enough to play on. Decoding (libsndfile), beat and onset detection (aubio) and tags
// (TagLib) stay behind this interface; the rest of the game sees only the result.
namespace tt::game {

// The game's playable range: a song's tempo is folded into it by halving or doubling.
inline constexpr double kSlowestSongBpm = 70.0;
inline constexpr double kFastestSongBpm = 180.0;
inline constexpr double kLongestSongSeconds = 20.0 * 60.0;
inline constexpr double kShortestSongSeconds = 10.0;

struct BeatGrid {
  double bpm = 0.0;
  double firstBeatSeconds = 0.0;  // the grid's origin: the first beat at or after the music begins
};

// A grid, or why the samples have none.
struct BeatGridOutcome {
  std::optional<BeatGrid> grid;
  std::string refusal;
};

struct SongAnalysis {
  std::string contentHash;  // SHA-256 of the file's bytes, lower-case hex
  std::string title, artist;
  double bpm = 0.0;
  double firstBeatSeconds = 0.0;
  double lengthSeconds = 0.0;
};

struct SongAnalysisOutcome {
  std::optional<SongAnalysis> song;
  std::string refusal;  // one line, for the player: what was wrong with the file
};

// Called now and then with the share of the work done, 0..1.
using AnalysisProgress = std::function<void(double)>;

// The whole file: read, decoded, analysed, tagged. Never throws; every failure is a refusal.
SongAnalysisOutcome AnalyseSongFile(const std::string& path, const AnalysisProgress& progress = {});

// The beat grid of mono samples (the part of the analysis that needs no file). Fed in pieces so a
// long song is never held whole: Add as many times as needed, then Finish once.
class BeatTracker {
 public:
  explicit BeatTracker(int sampleRate);
  ~BeatTracker();
  BeatTracker(const BeatTracker&) = delete;
  BeatTracker& operator=(const BeatTracker&) = delete;

  void Add(const float* mono, size_t count);
  BeatGridOutcome Finish();

 private:
  struct Impl;
  Impl* impl_;
};

// The title and artist of a file's tags; empty strings when it has none. False with a reason when a
// tag is not valid text.
bool ReadSongTags(const std::string& path, std::string* title, std::string* artist, std::string* problem);

// The SHA-256 of a file's bytes as lower-case hex; empty when the file cannot be read.
std::string HashFileContents(const std::string& path);

}  // namespace tt::game
