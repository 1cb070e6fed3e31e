#pragma once
#include <string>
#include <vector>

#include "tools/music/Analysis.h"
#include "tools/music/Recipe.h"
#include "tools/music/Renderer.h"

namespace tt::music {

// What the shipped music is held to, measured on a rendered (decoded) track.
constexpr double kBeatToleranceMs = 10.0;
constexpr double kMinCorrelation = 0.2;
constexpr double kMaxMonoLossLu = 3.0;
constexpr double kMinChorusOverVerseLu = 2.0, kMaxChorusOverVerseLu = 3.0;
constexpr double kMaxRiseBeforeDownbeatDb = 4.0;

struct TrackCheck {
  Loudness loudness;
  double openingDrop = 0;  // LU the first seconds lie under the loudest section
  int countedBeats = 0;    // as the game counts them from the file's length
  int beatsOnTime = 0;     // beats (0 .. countedBeats) with a stroke starting within the tolerance
  double worstBeatMs = 0;
  int worstBeat = 0;
  double correlation = 0;     // left/right, whole track
  double monoLossLu = 0;
  double chorusOverVerseLu = 0;  // choruses but the lifted last over the verses
  double liftOverChorusLu = 0;   // the lifted last chorus over the other choruses (0 without one)
  double chorusWiderDb = 0;      // the choruses' side/mid ratio over the verses'
  std::vector<LevelJump> jumps;  // rises before downbeats past kMaxRiseBeforeDownbeatDb
};

// The game's rule for a file's length in beats: rounded, halves to the even neighbour.
int GameBeatCount(double seconds, int bpm);

TrackCheck CheckTrack(const Recipe& recipe, const StereoAudio& audio);

// The targets a checked track misses, named ("loudness", "beat onsets", ...); empty when it meets all.
std::vector<std::string> Misses(const Recipe& recipe, const TrackCheck& check);

}  // namespace tt::music
