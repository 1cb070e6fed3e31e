#pragma once
#include <string>
#include <vector>

// Finds, in a recording of the output, where the music lies and when each short sound (a pong, a
// spoken hint) was heard against the music's beats. Used by bench_speaker_timing on a recording of
// the game's window run on a null sink, and checked on synthetic recordings with planted sounds.
namespace tt::bench {

// Mono samples at `rate`.
struct Signal {
  std::vector<float> samples;
  int rate = 48000;
};

// A sound file (any libsndfile format) mixed to mono and resampled linearly to `rate`. Empty on a
// read failure.
Signal LoadSound(const std::string& path, int rate);
// Raw interleaved little-endian 16-bit stereo (what parec --raw writes), mixed to mono.
Signal LoadRawStereo16(const std::string& path, int rate);

// Normalised cross-correlation of `templ` against every position of `signal` (1 where the signal
// there is the template times a gain, near 0 where it is unrelated). Entry i: the template starting
// at sample i.
std::vector<float> NormalisedCorrelation(const std::vector<float>& signal, const std::vector<float>& templ);

// Where `templ` starts in `signal` (the best correlation), or -1 when the best is below `minScore`.
long Locate(const std::vector<float>& signal, const std::vector<float>& templ, float minScore, float* score);

// Takes `templ` at `at` out of `signal` with the least-squares gain.
void Subtract(std::vector<float>& signal, const std::vector<float>& templ, long at);

struct Heard {
  int beat = 0;          // the beat it belongs to (negative: the countdown's)
  double offsetMs = 0.0;  // heard minus the beat
  float score = 0.0f;
  int which = 0;  // index of the template that matched
};

// For each beat (sample position in `signal`), the best match of any template within
// [-before, +after] seconds of it, kept when it scores at least `minScore`. The matched sounds are
// taken out of `signal`, so a second search for other sounds is not misled by them.
std::vector<Heard> FindOnBeats(std::vector<float>& signal, int rate, const std::vector<std::vector<float>>& templates,
                               const std::vector<std::pair<int, double>>& beats, double before, double after,
                               float minScore);

// Where the output went silent in the middle of sound (an underrun cuts it off loud and resumes
// loud; a sound that ends fades first): runs of exact zeros at least
// `minGap` seconds long with sound within `context` seconds before and after. Starts, in samples.
std::vector<long> Dropouts(const Signal& recording, double minGap, double context);

struct Stats {
  int count = 0;
  double mean = 0.0, sd = 0.0, worst = 0.0;  // ms; worst is the largest distance from the beat
};
Stats Summarise(const std::vector<Heard>& heard);

// The whole method on one recording: the music located by its track, taken out, then the pongs and
// the voices found on the beats (the countdown's three beats before the music included).
struct Analysis {
  long musicStart = -1;  // sample of the recording where the track's start is heard
  float musicScore = 0.0f;
  std::vector<Heard> pongs, voices;
};
Analysis Analyse(const Signal& recording, const Signal& track, double bpm, const std::vector<float>& pong,
                 const std::vector<std::vector<float>>& voices);

}  // namespace tt::bench
