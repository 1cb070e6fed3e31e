#pragma once
#include <cstddef>
#include <limits>
#include <vector>

#include "tools/music/Renderer.h"

namespace tt::music {

// EBU R128 figures of a stretch of audio, measured with libebur128.
struct Loudness {
  double integrated = -std::numeric_limits<double>::infinity();  // LUFS
  double range = 0;                                              // LU (loudness range)
  double truePeakDb = -std::numeric_limits<double>::infinity();  // dBTP, the higher channel
};

constexpr std::size_t kToEnd = std::numeric_limits<std::size_t>::max();

// Integrated loudness, loudness range and (unless `truePeak` is false) true peak of frames [from, to).
Loudness MeasureLoudness(const StereoAudio& audio, std::size_t from = 0, std::size_t to = kToEnd,
                         bool truePeak = true);
// Integrated loudness alone, the cheap measurement the mastering loop repeats.
double IntegratedLoudness(const StereoAudio& audio, std::size_t from = 0, std::size_t to = kToEnd);

// EBU R128 integrated loudness of any stretch of one piece of audio from a single pass: the
// K-weighted power of every 100 ms, gated over the 400 ms blocks inside the stretch as the meter
// gates them (blocks on a 100 ms grid from the first frame). The mastering measures its sections and
// trial rounds with it; the finished file is measured with libebur128.
class BlockLoudness {
 public:
  explicit BlockLoudness(const StereoAudio& audio);
  // LUFS of frames [from, to); -infinity when no block passes the gates or none fits.
  double Integrated(std::size_t from = 0, std::size_t to = kToEnd) const;

 private:
  std::size_t hop_ = 1;           // frames per 100 ms
  std::vector<double> quarters_;  // K-weighted power summed over both channels, per 100 ms
};

// Onset strength in 1 ms frames, in three bands (below 200 Hz, 200 Hz-2 kHz, above 2 kHz): how many
// decibels each band's energy rose over the 10 ms before, where it rose. The bands keep a kick, a
// snare and a hat apart, so a stroke counts even under a louder sustained part in another band.
struct OnsetBands {
  static constexpr int kBands = 3;
  static constexpr int kFramesPerSecond = 1000;
  std::vector<double> band[kBands];
  std::size_t Frames() const { return band[0].size(); }
  double Total(std::size_t frame) const { return band[0][frame] + band[1][frame] + band[2][frame]; }
};
OnsetBands OnsetStrength(const StereoAudio& audio);

// Onset times in seconds: where the summed onset strength reaches `minRiseDb`, at least 25 ms apart.
std::vector<double> DetectOnsets(const StereoAudio& audio, double minRiseDb = 9.0);

// Where the song's strokes fall within the bar: the onset strength of each band gathered on the
// sixteen sixteenths of a 4/4 bar (each sixteenth takes the frames nearer to it than to its
// neighbours) and summed over bars [firstBar, lastBar). Each band is scaled to sum 1, so the kick's,
// the snare's and the hat's placements weigh alike; the result has 48 values.
std::vector<double> RhythmPattern(const OnsetBands& onsets, double bpm, int firstBar, int lastBar);

// Pearson correlation of the left and right channels over frames [from, to): 1 for mono, 0 for
// unrelated channels, negative where they are out of phase.
double ChannelCorrelation(const StereoAudio& audio, std::size_t from = 0, std::size_t to = kToEnd);

// How many LU quieter the audio is folded to mono ((L + R) / 2 on both sides, as a phone speaker or
// a mono sub plays it) than in stereo.
double MonoLossLu(const StereoAudio& audio);

// Side energy over mid energy of frames [from, to), in dB: how wide the stereo image is.
double StereoWidthDb(const StereoAudio& audio, std::size_t from = 0, std::size_t to = kToEnd);

// For each of `beats` beats from the first sample (beat n at n × 60 / bpm s): how many ms from the
// beat the nearest stroke within 25 ms (at most half a sixteenth) of it starts (negative: early).
// NaN where no stroke starts that near.
std::vector<double> BeatOnsetOffsets(const StereoAudio& audio, double bpm, int beats);

// A sudden rise of level just before a downbeat: the mean power of the last few milliseconds before
// bar `bar`'s downbeat over that of the 40 ms before them, in dB. A stroke on the downbeat starts
// after it, a decaying note falls towards it; a gain step that runs ahead of the downbeat rises.
struct LevelJump {
  int bar;
  double riseDb;
};
std::vector<LevelJump> LevelJumpsBeforeDownbeats(const StereoAudio& audio, double bpm, int bars,
                                                 double minRiseDb);

// Pearson correlation of two patterns of the same length (0 when either is flat).
double Correlation(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace tt::music
