/*
 * Loads sounds as mono samples and measures where known ones occur in a recording, by FFT
 * cross-correlation. Analyse drives the search: Locate finds the track's opening, Subtract removes
 * the track from a copy of the recording, and FindOnBeats runs twice over that same copy, pongs
 * before voices, so the second pass sees what the first left. Summarise reduces the resulting
 * offsets to statistics, while Dropouts works on its own. Positions are plain sample indices, so
 * recording, track and templates must share one sample rate.
 */
#include "bench/SpeakerTiming.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace tt::bench {
namespace {

using Complex = std::complex<double>;

// Iterative radix-2 transform in place. The length must be a power of two, which
// NormalisedCorrelation ensures by padding.
void Fft(std::vector<Complex>& a, bool inverse) {
  const size_t n = a.size();
  // Bit-reversal order: j counts with its carry running down from the top bit, so for n = 8, i =
  // 1, 2, 3 gives j = 4, 2, 6. Swapping when i < j keeps a pair from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2.0 * M_PI / static_cast<double>(len) * (inverse ? 1.0 : -1.0);
    const Complex step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      Complex w(1.0, 0.0);
      for (size_t k = 0; k < len / 2; ++k) {
        const Complex u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
  // The forward pass is unscaled, so dividing here makes a round trip return the original values.
  if (inverse)
    for (Complex& x : a) x /= static_cast<double>(n);
}

std::vector<float> Resample(const std::vector<float>& in, int from, int to) {
  if (from == to || in.empty()) return in;
  const double ratio = static_cast<double>(from) / to;
  const auto frames = static_cast<size_t>(static_cast<double>(in.size()) / ratio);
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double x = static_cast<double>(i) * ratio;
    const auto k = static_cast<size_t>(x);
    const double f = x - static_cast<double>(k);
    // Clamping repeats the last sample where interpolation would read past the end: 4 samples
    // doubled in rate give 8, and the last lies at x = 3.5, between index 3 and a missing 4.
    const float a = in[std::min(k, in.size() - 1)], b = in[std::min(k + 1, in.size() - 1)];
    out[i] = static_cast<float>(a + (b - a) * f);
  }
  return out;
}

}  // namespace

Signal LoadSound(const std::string& path, int rate) {
  Signal s;
  s.rate = rate;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return s;
  std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t got = sf_readf_float(f, interleaved.data(), info.frames);
  sf_close(f);
  // Sized by the frames actually read, so a short read leaves no padding.
  std::vector<float> mono(static_cast<size_t>(std::max<sf_count_t>(0, got)));
  for (size_t i = 0; i < mono.size(); ++i) {
    float sum = 0.0f;
    for (int c = 0; c < info.channels; ++c) sum += interleaved[i * static_cast<size_t>(info.channels) + static_cast<size_t>(c)];
    mono[i] = sum / static_cast<float>(info.channels);
  }
  s.samples = Resample(mono, info.samplerate, rate);
  return s;
}

Signal LoadRawStereo16(const std::string& path, int rate) {
  Signal s;
  s.rate = rate;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Four bytes make one stereo frame; a trailing partial frame is dropped, and an unopened file
  // gives zero frames.
  const size_t frames = bytes.size() / 4;
  s.samples.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    int16_t l = 0, r = 0;
    std::memcpy(&l, bytes.data() + 4 * i, 2);
    std::memcpy(&r, bytes.data() + 4 * i + 2, 2);
    // Averages the channels and scales to -1..1 in one division: 16384 on both sides gives 32768 /
    // 65536 = 0.5.
    s.samples[i] = (static_cast<float>(l) + static_cast<float>(r)) / 65536.0f;
  }
  return s;
}

std::vector<float> NormalisedCorrelation(const std::vector<float>& signal, const std::vector<float>& templ) {
  // Also keeps the unsigned subtraction for `positions` from wrapping.
  if (templ.empty() || signal.size() < templ.size()) return {};
  // The FFT correlates circularly; padding to at least both lengths together keeps wrapped
  // products out of the positions read below.
  size_t n = 1;
  while (n < signal.size() + templ.size()) n <<= 1;
  std::vector<Complex> a(n), b(n);
  for (size_t i = 0; i < signal.size(); ++i) a[i] = signal[i];
  for (size_t i = 0; i < templ.size(); ++i) b[i] = templ[i];
  Fft(a, false);
  Fft(b, false);
  // Multiplying by the conjugate makes the inverse transform yield the sum of signal[i + j] *
  // templ[j] at each i, a correlation rather than a convolution.
  for (size_t i = 0; i < n; ++i) a[i] *= std::conj(b[i]);
  Fft(a, true);
  double templEnergy = 0.0;
  for (float v : templ) templEnergy += static_cast<double>(v) * v;
  // Running energy gives any window's energy by one subtraction: for 1, 2, 3 the prefix is 0, 1,
  // 5, 14, and the two samples from index 1 hold 14 - 1 = 13.
  std::vector<double> prefix(signal.size() + 1, 0.0);
  for (size_t i = 0; i < signal.size(); ++i) prefix[i + 1] = prefix[i] + static_cast<double>(signal[i]) * signal[i];
  const size_t positions = signal.size() - templ.size() + 1;
  std::vector<float> out(positions, 0.0f);
  for (size_t i = 0; i < positions; ++i) {
    const double local = prefix[i + templ.size()] - prefix[i];
    const double norm = std::sqrt(local * templEnergy);
    // Near-silent windows score 0, as dividing by a tiny norm would magnify rounding noise.
    out[i] = norm > 1e-12 ? static_cast<float>(a[i].real() / norm) : 0.0f;
  }
  return out;
}

long Locate(const std::vector<float>& signal, const std::vector<float>& templ, float minScore, float* score) {
  const std::vector<float> c = NormalisedCorrelation(signal, templ);
  if (c.empty()) return -1;
  const auto best = std::max_element(c.begin(), c.end());
  // Written before the threshold test, so a caller can report the best score of a failed search.
  if (score) *score = *best;
  return *best >= minScore ? static_cast<long>(best - c.begin()) : -1;
}

void Subtract(std::vector<float>& signal, const std::vector<float>& templ, long at) {
  if (at < 0) return;
  double dot = 0.0, energy = 0.0;
  const size_t start = static_cast<size_t>(at);
  // Both sums cover just the overlap with the signal, so a template cut off by the end still gets
  // a fitting gain. Signal 2, 4 against template 1, 2 gives 10 / 5 = 2 and leaves zeros.
  for (size_t j = 0; j < templ.size() && start + j < signal.size(); ++j) {
    dot += static_cast<double>(signal[start + j]) * templ[j];
    energy += static_cast<double>(templ[j]) * templ[j];
  }
  if (energy <= 0.0) return;
  const auto gain = static_cast<float>(dot / energy);
  for (size_t j = 0; j < templ.size() && start + j < signal.size(); ++j) signal[start + j] -= gain * templ[j];
}

std::vector<Heard> FindOnBeats(std::vector<float>& signal, int rate, const std::vector<std::vector<float>>& templates,
                               const std::vector<std::pair<int, double>>& beats, double before, double after,
                               float minScore) {
  std::vector<std::vector<float>> scores;
  // Scores for all templates come from the signal before any removal, so one beat's match does not
  // alter another's.
  for (const auto& t : templates) scores.push_back(NormalisedCorrelation(signal, t));
  std::vector<Heard> heard;
  std::vector<std::pair<long, int>> found;  // where, which template
  for (const auto& [beat, at] : beats) {
    const long lo = std::lround(at - before * rate), hi = std::lround(at + after * rate);
    Heard best;
    long bestAt = -1;
    for (size_t t = 0; t < scores.size(); ++t) {
      const auto& c = scores[t];
      for (long i = std::max(0L, lo); i <= hi && i < static_cast<long>(c.size()); ++i) {
        // Starting from score 0, this accepts positive correlations alone; ties keep the earlier
        // template and position.
        if (c[static_cast<size_t>(i)] > best.score) {
          best.score = c[static_cast<size_t>(i)];
          best.which = static_cast<int>(t);
          bestAt = i;
        }
      }
    }
    if (bestAt < 0 || best.score < minScore) continue;
    best.beat = beat;
    // A match at 96480 for a beat at 96000 is 480 samples late, 10 ms at 48 kHz.
    best.offsetMs = (static_cast<double>(bestAt) - at) * 1000.0 / rate;
    heard.push_back(best);
    found.emplace_back(bestAt, best.which);
  }
  for (const auto& [at, which] : found) Subtract(signal, templates[static_cast<size_t>(which)], at);
  return heard;
}

std::vector<long> Dropouts(const Signal& recording, double minGap, double context) {
  const auto& x = recording.samples;
  const auto gap = static_cast<long>(minGap * recording.rate), around = static_cast<long>(context * recording.rate);
  auto loud = [&](long from, long to) {
    for (long i = std::max(0L, from); i < std::min(to, static_cast<long>(x.size())); ++i)
      if (std::abs(x[static_cast<size_t>(i)]) > 0.01f) return true;
    return false;
  };
  std::vector<long> out;
  long run = 0;
  for (long i = 0; i <= static_cast<long>(x.size()); ++i) {
    // The comparison is exact, so a single nonzero sample ends a run.
    if (i < static_cast<long>(x.size()) && x[static_cast<size_t>(i)] == 0.0f) {
      ++run;
      continue;
    }
    const long start = i - run;
    // Silence touching either end of the recording is not counted, having no sound on one side.
    if (run >= gap && start > 0 && i < static_cast<long>(x.size()) && loud(start - around, start) && loud(i, i + around))
      out.push_back(start);
    run = 0;
  }
  return out;
}

Stats Summarise(const std::vector<Heard>& heard) {
  Stats s;
  s.count = static_cast<int>(heard.size());
  if (heard.empty()) return s;
  for (const Heard& h : heard) {
    s.mean += h.offsetMs;
    s.worst = std::max(s.worst, std::abs(h.offsetMs));
  }
  // The mean must be final before deviations are summed. Offsets 10 and -20 give mean -5, sd 15
  // and worst 20.
  s.mean /= s.count;
  for (const Heard& h : heard) s.sd += (h.offsetMs - s.mean) * (h.offsetMs - s.mean);
  s.sd = std::sqrt(s.sd / s.count);
  return s;
}

Analysis Analyse(const Signal& recording, const Signal& track, double bpm, const std::vector<float>& pong,
                 const std::vector<std::vector<float>>& voices) {
  Analysis a;
  const int rate = recording.rate;
  // The opening seconds of the track find it; the whole track is then taken out.
  const size_t probe = std::min(track.samples.size(), static_cast<size_t>(8 * rate));
  const std::vector<float> opening(track.samples.begin(), track.samples.begin() + static_cast<long>(probe));
  a.musicStart = Locate(recording.samples, opening, 0.3f, &a.musicScore);
  // Leaves both lists empty, with musicScore still set if a correlation was computed.
  if (a.musicStart < 0) return a;
  std::vector<float> residual = recording.samples;
  Subtract(residual, track.samples, a.musicStart);
  const double beatFrames = 60.0 / bpm * rate;
  std::vector<std::pair<int, double>> beats;
  // Starts three beats before the music and needs a positive bpm, since `at` must grow to reach
  // the break. At 100 bpm and 48 kHz beats lie 28800 samples apart.
  for (int k = -3;; ++k) {
    const double at = static_cast<double>(a.musicStart) + k * beatFrames;
    if (at + 0.3 * rate >= static_cast<double>(residual.size())) break;
    if (at >= 0.0) beats.emplace_back(k, at);
  }
  // The window spans 0.32 s, so neighbouring beats' windows stay apart below 187.5 bpm.
  constexpr double kBefore = 0.12, kAfter = 0.2;
  a.pongs = FindOnBeats(residual, rate, {pong}, beats, kBefore, kAfter, 0.4f);
  a.voices = FindOnBeats(residual, rate, voices, beats, kBefore, kAfter, 0.4f);
  return a;
}

}  // namespace tt::bench
