#pragma once
#include "tools/music/Analysis.h"
#include "tools/music/Renderer.h"

namespace tt::music {

// Every track is brought to one integrated loudness (EBU R128), measured after the limiter, with its
// true peak under a ceiling that leaves room for the encoder's small overshoots.
constexpr double kTargetLufs = -14.0;
constexpr double kLoudnessTolerance = 0.5;  // LU either way
constexpr double kMaxTruePeakDb = -1.0;      // what the finished file must keep
// What the limiter aims at. It leaves the game's sound effects room on top of the music's peaks (a
// hit on a beat lands on the music's loudest moments), and Ogg Vorbis adds up to about a decibel to
// the true peak of dense music; the file is checked after encoding and mastered again lower where it
// still passes kMaxTruePeakDb.
constexpr double kLimiterCeilingDb = -3.5;
// The first seconds of a track are what a player hears when choosing it: they come within this many
// LU of the track's loudest section, so the song does not jump at its first chorus.
constexpr double kOpeningSeconds = 10.0;
constexpr double kMaxOpeningDropLu = 6.0;

struct MasterReport {
  Loudness loudness;  // of the finished audio; its range only after RenderTrackFile, of the encoded file
  double openingLufs = 0;       // integrated loudness of the first kOpeningSeconds
  double loudestSectionLufs = 0;
  int limiterPasses = 0;
  int levelRounds = 0;            // times the level plan was corrected from the limited result
  double chorusOverVerseLu = 0;   // of the limited result, as the last round measured it
  double liftOverChorusLu = 0;
};

// Finishes a rendered song: the style's darker tone where it has one, the final hit's ring faded to
// silence, quiet sections lifted towards the loudest, then gain and a true-peak limiter until the
// limited result meets the loudness target.
MasterReport MasterAudio(StereoAudio& audio, const Score& score, double ceilingDb = kLimiterCeilingDb);

// The per-frame true peak (the highest of the sample and the three points between it and the one
// before, interpolated at four times the rate) over both channels.
std::vector<float> TruePeakEnvelope(const StereoAudio& audio);

}  // namespace tt::music
