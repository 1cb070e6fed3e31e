#include "tools/music/Analysis.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace tt::music {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct MeterDeleter {
  void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

Meter Feed(const StereoAudio& audio, std::size_t from, std::size_t to, int mode) {
  to = std::min(to, audio.Frames());
  Meter meter(ebur128_init(2, static_cast<unsigned long>(audio.sampleRate), mode));
  if (!meter) throw RenderError("libebur128: cannot create a loudness meter");
  std::vector<float> interleaved;
  constexpr std::size_t kChunk = 1 << 15;
  for (std::size_t start = from; start < to; start += kChunk) {
    const std::size_t n = std::min(kChunk, to - start);
    interleaved.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      interleaved[2 * i] = audio.left[start + i];
      interleaved[2 * i + 1] = audio.right[start + i];
    }
    if (ebur128_add_frames_float(meter.get(), interleaved.data(), n) != EBUR128_SUCCESS)
      throw RenderError("libebur128: cannot measure the audio");
  }
  return meter;
}

struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// RBJ cookbook second-order low- or high-pass at Butterworth damping.
Biquad Filter(double cutoff, int sampleRate, bool highPass) {
  const double w = 2 * kPi * cutoff / sampleRate;
  const double alpha = std::sin(w) / (2 * std::sqrt(0.5));
  const double c = std::cos(w);
  const double a0 = 1 + alpha;
  Biquad f{};
  if (highPass) {
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
  } else {
    f.b0 = (1 - c) / 2 / a0;
    f.b1 = (1 - c) / a0;
  }
  f.b2 = f.b0;
  f.a1 = -2 * c / a0;
  f.a2 = (1 - alpha) / a0;
  return f;
}

}  // namespace

Loudness MeasureLoudness(const StereoAudio& audio, std::size_t from, std::size_t to, bool truePeak) {
  Meter meter =
      Feed(audio, from, to, EBUR128_MODE_I | EBUR128_MODE_LRA | (truePeak ? EBUR128_MODE_TRUE_PEAK : 0));
  Loudness l;
  ebur128_loudness_global(meter.get(), &l.integrated);
  ebur128_loudness_range(meter.get(), &l.range);
  if (!truePeak) return l;
  double peak = 0;
  for (unsigned ch = 0; ch < 2; ++ch) {
    double p = 0;
    ebur128_true_peak(meter.get(), ch, &p);
    peak = std::max(peak, p);
  }
  l.truePeakDb = peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();
  return l;
}

double IntegratedLoudness(const StereoAudio& audio, std::size_t from, std::size_t to) {
  Meter meter = Feed(audio, from, to, EBUR128_MODE_I);
  double out = -std::numeric_limits<double>::infinity();
  ebur128_loudness_global(meter.get(), &out);
  return out;
}

BlockLoudness::BlockLoudness(const StereoAudio& audio) {
  const double fs = audio.sampleRate;
  hop_ = static_cast<std::size_t>(std::max(1.0, std::round(fs / 10)));
  // The K-weighting of ITU-R BS.1770 for any sample rate: a high shelf and a high-pass.
  Biquad shelf{}, high{};
  {
    const double f0 = 1681.974450955533, g = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / fs), vh = std::pow(10.0, g / 20), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2 * (k * k - 1) / a0;
    shelf.a2 = (1 - k / q + k * k) / a0;
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / fs), a0 = 1 + k / q + k * k;
    high.b0 = 1;
    high.b1 = -2;
    high.b2 = 1;
    high.a1 = 2 * (k * k - 1) / a0;
    high.a2 = (1 - k / q + k * k) / a0;
  }
  const std::size_t n = audio.Frames();
  quarters_.assign(n / hop_, 0.0);
  for (const std::vector<float>* channel : {&audio.left, &audio.right}) {
    Biquad a = shelf, b = high;
    for (std::size_t i = 0; i < quarters_.size() * hop_; ++i) {
      const double y = b.Run(a.Run((*channel)[i]));
      quarters_[i / hop_] += y * y;
    }
  }
}

double BlockLoudness::Integrated(std::size_t from, std::size_t to) const {
  to = std::min(to, quarters_.size() * hop_);
  const std::size_t first = (from + hop_ - 1) / hop_, last = to / hop_;  // whole 100 ms steps inside
  std::vector<double> blocks;
  for (std::size_t q = first; q + 4 <= last; ++q) {
    const double z = (quarters_[q] + quarters_[q + 1] + quarters_[q + 2] + quarters_[q + 3]) / double(4 * hop_);
    if (-0.691 + 10 * std::log10(z + 1e-300) > -70.0) blocks.push_back(z);
  }
  if (blocks.empty()) return -std::numeric_limits<double>::infinity();
  double mean = 0;
  for (double z : blocks) mean += z;
  mean /= double(blocks.size());
  const double relativeGate = -0.691 + 10 * std::log10(mean) - 10.0;
  double sum = 0;
  std::size_t count = 0;
  for (double z : blocks) {
    if (-0.691 + 10 * std::log10(z) > relativeGate) {
      sum += z;
      ++count;
    }
  }
  return count ? -0.691 + 10 * std::log10(sum / double(count)) : -std::numeric_limits<double>::infinity();
}

OnsetBands OnsetStrength(const StereoAudio& audio) {
  OnsetBands result;
  const std::size_t hop = static_cast<std::size_t>(std::max(1, audio.sampleRate / OnsetBands::kFramesPerSecond));
  const std::size_t frames = audio.Frames() / hop;
  Biquad lowA = Filter(200, audio.sampleRate, false), lowB = lowA;
  Biquad midA = Filter(2000, audio.sampleRate, false), midB = midA;
  Biquad highA = Filter(2000, audio.sampleRate, true), highB = highA;
  std::vector<double> energy[OnsetBands::kBands];
  for (auto& e : energy) e.assign(frames, 0.0);
  for (std::size_t i = 0; i < frames * hop; ++i) {
    const double x = 0.5 * (double(audio.left[i]) + audio.right[i]);
    const double low = lowB.Run(lowA.Run(x));
    const double belowMid = midB.Run(midA.Run(x));
    const double high = highB.Run(highA.Run(x));
    const double mid = belowMid - low;
    energy[0][i / hop] += low * low;
    energy[1][i / hop] += mid * mid;
    energy[2][i / hop] += high * high;
  }
  constexpr std::size_t kBefore = 10;
  for (int b = 0; b < OnsetBands::kBands; ++b) {
    // Energy over a window up to each frame, long enough to hold a whole period of the band's lowest
    // notes (a low bass note's own waveform would otherwise rise and fall like strokes).
    const std::size_t span = b == 0 ? 20 : 3;
    std::vector<double> e(frames, 0.0);
    double run = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      run += energy[b][i];
      if (i >= span) run -= energy[b][i - span];
      e[i] = std::max(0.0, run) * 3.0 / span;
    }
    double mean = 0;
    for (double v : e) mean += v;
    mean /= std::max<std::size_t>(1, e.size());
    // Rises out of near-silence (25 dB under the band's average) are noise or the encoder's pre-echo
    // ahead of a sharp attack, not strokes.
    const double floor = mean * 3e-3 + 1e-20;
    std::vector<double>& out = result.band[b];
    out.assign(frames, 0.0);
    // Against the 10 ms that end where the window begins.
    double window = 0;  // sum of e over [i - span - kBefore, i - span)
    for (std::size_t i = 0; i < frames; ++i) {
      if (i >= span) window += e[i - span];
      if (i >= span + kBefore) window -= e[i - span - kBefore];
      const double before = window / kBefore;
      const double rise = 10 * std::log10((e[i] + 3 * floor) / (before + 3 * floor));
      out[i] = std::max(0.0, rise);
    }
  }
  return result;
}

std::vector<double> DetectOnsets(const StereoAudio& audio, double minRiseDb) {
  const OnsetBands bands = OnsetStrength(audio);
  const std::size_t n = bands.Frames();
  std::vector<double> total(n);
  for (std::size_t i = 0; i < n; ++i) total[i] = bands.Total(i);
  // A candidate is where the summed rise first reaches minRiseDb, dated back to where it passed half
  // of that (a stroke's energy can take a few milliseconds to build); its strength is the highest
  // rise of the upper bands in the 8 ms from there.
  constexpr std::size_t kRefractory = 10, kApart = 25, kBackReach = 5, kPeakSpan = 8;
  struct Candidate {
    std::size_t start;
    double strength;
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < n; ++i) {
    if (total[i] < minRiseDb) continue;
    std::size_t start = i;
    while (start > 0 && i - start < kBackReach && total[start - 1] >= minRiseDb / 2) --start;
    // Judged by the upper bands alone: the low band's long window makes its rise from one stroke
    // last long enough to look like a second, stronger stroke 20 ms on.
    double strength = 0;
    for (std::size_t j = start; j < std::min(n, start + kPeakSpan); ++j)
      strength = std::max(strength, bands.band[1][j] + bands.band[2][j]);
    candidates.push_back({start, strength});
    i = start + kRefractory - 1;
  }
  // Candidates closer than 25 ms are one stroke. It began with the first, unless the first is clearly
  // weaker: then it was what ran ahead of the stroke (the encoder's pre-echo of a sharp attack, the
  // click of a low note's waveform in the upper bands), and the later one stands.
  std::vector<Candidate> kept;
  for (const Candidate& c : candidates) {
    if (!kept.empty() && c.start < kept.back().start + kApart) {
      if (c.strength > 1.5 * kept.back().strength) kept.back() = c;
      continue;
    }
    kept.push_back(c);
  }
  std::vector<double> onsets;
  for (const Candidate& c : kept) onsets.push_back(static_cast<double>(c.start) / OnsetBands::kFramesPerSecond);
  return onsets;
}

std::vector<double> RhythmPattern(const OnsetBands& onsets, double bpm, int firstBar, int lastBar) {
  constexpr int kSteps = 16;
  std::vector<double> pattern(static_cast<std::size_t>(OnsetBands::kBands * kSteps), 0.0);
  const double msPerStep = 60000.0 / bpm / 4;
  const long frames = static_cast<long>(onsets.Frames());
  for (int bar = firstBar; bar < lastBar; ++bar) {
    for (int step = 0; step < kSteps; ++step) {
      const double center = (bar * kSteps + step) * msPerStep;
      const long from = std::max(0L, std::lround(center - msPerStep / 2));
      const long to = std::min(frames, std::lround(center + msPerStep / 2));
      for (int b = 0; b < OnsetBands::kBands; ++b) {
        double sum = 0;
        for (long f = from; f < to; ++f) sum += onsets.band[b][static_cast<std::size_t>(f)];
        pattern[static_cast<std::size_t>(b * kSteps + step)] += sum;
      }
    }
  }
  for (int b = 0; b < OnsetBands::kBands; ++b) {
    double sum = 0;
    for (int s = 0; s < kSteps; ++s) sum += pattern[static_cast<std::size_t>(b * kSteps + s)];
    if (sum <= 0) continue;
    for (int s = 0; s < kSteps; ++s) pattern[static_cast<std::size_t>(b * kSteps + s)] /= sum;
  }
  return pattern;
}

double ChannelCorrelation(const StereoAudio& audio, std::size_t from, std::size_t to) {
  to = std::min(to, audio.Frames());
  double lr = 0, ll = 0, rr = 0;
  for (std::size_t i = from; i < to; ++i) {
    lr += double(audio.left[i]) * audio.right[i];
    ll += double(audio.left[i]) * audio.left[i];
    rr += double(audio.right[i]) * audio.right[i];
  }
  return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1.0;
}

double MonoLossLu(const StereoAudio& audio) {
  StereoAudio mono;
  mono.sampleRate = audio.sampleRate;
  mono.left.resize(audio.Frames());
  for (std::size_t i = 0; i < audio.Frames(); ++i) mono.left[i] = 0.5f * (audio.left[i] + audio.right[i]);
  mono.right = mono.left;
  return IntegratedLoudness(audio) - IntegratedLoudness(mono);
}

double StereoWidthDb(const StereoAudio& audio, std::size_t from, std::size_t to) {
  to = std::min(to, audio.Frames());
  double mm = 0, ss = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double m = 0.5 * (double(audio.left[i]) + audio.right[i]), s = 0.5 * (double(audio.left[i]) - audio.right[i]);
    mm += m * m;
    ss += s * s;
  }
  return 10 * std::log10((ss + 1e-30) / (mm + 1e-30));
}

std::vector<double> BeatOnsetOffsets(const StereoAudio& audio, double bpm, int beats) {
  const OnsetBands bands = OnsetStrength(audio);
  const long n = static_cast<long>(bands.Frames());
  const double msPerBeat = 60000.0 / bpm;
  // Half a sixteenth at most, so a neighbouring stroke is never taken for the beat's.
  const long reach = std::min(25L, std::lround(msPerBeat / 8));
  std::vector<double> offsets;
  for (int beat = 0; beat < beats; ++beat) {
    const long at = std::lround(beat * msPerBeat);
    const long from = std::max(0L, at - reach), to = std::min(n - 1, at + reach);
    // The strokes in the window, band by band: a peak of the band's rise of at least 5 dB and a third
    // of the window's strongest, dated back to where its rise began (back from the peak while the
    // rise holds a quarter of it). A kick's low band rises slowly and long, the snare's and the
    // hat's at once; taken apart, a slow low rise running into the beat does not hide the snare on
    // it, and a held note's flutter, rising and falling between strokes, is not joined to them.
    double nearest = std::nan("");
    for (int b = 0; b < OnsetBands::kBands; ++b) {
      const std::vector<double>& rise = bands.band[b];
      auto riseAt = [&](long i) { return rise[static_cast<std::size_t>(i)]; };
      double strongest = 0;
      for (long i = from; i <= to; ++i) strongest = std::max(strongest, riseAt(i));
      const double floor = std::max(5.0, strongest / 3);
      for (long i = from; i <= to; ++i) {
        const double v = riseAt(i);
        if (v < floor || (i > 0 && riseAt(i - 1) > v) || (i + 1 < n && riseAt(i + 1) >= v)) continue;
        long start = i;
        while (start > 0 && i - start < 30 && riseAt(start - 1) >= v / 4) --start;
        const double offset = static_cast<double>(start - at);
        if (std::isnan(nearest) || std::abs(offset) < std::abs(nearest)) nearest = offset;
      }
    }
    offsets.push_back(nearest);
  }
  return offsets;
}

std::vector<LevelJump> LevelJumpsBeforeDownbeats(const StereoAudio& audio, double bpm, int bars,
                                                 double minRiseDb) {
  // Above 300 Hz only: a few milliseconds of a low note's waveform rise and fall by themselves.
  std::vector<double> power(audio.Frames());
  for (const std::vector<float>* channel : {&audio.left, &audio.right}) {
    Biquad a = Filter(300, audio.sampleRate, true), b = a;
    for (std::size_t i = 0; i < power.size(); ++i) {
      const double y = b.Run(a.Run((*channel)[i]));
      power[i] += y * y;
    }
  }
  const double framesPerMs = audio.sampleRate / 1000.0;
  auto mean = [&](double fromMs, double toMs) {
    const long a = std::max(0L, std::lround(fromMs * framesPerMs));
    const long b = std::min(static_cast<long>(power.size()), std::lround(toMs * framesPerMs));
    double sum = 0;
    for (long i = a; i < b; ++i) sum += power[static_cast<std::size_t>(i)];
    return b > a ? sum / double(b - a) : 0.0;
  };
  std::vector<LevelJump> jumps;
  const double msPerBar = 4 * 60000.0 / bpm;
  // The last 3 ms are left out: the encoder smears a sharp attack that far ahead of it.
  for (int bar = 1; bar <= bars; ++bar) {
    const double t = bar * msPerBar;
    const double late = mean(t - 10, t - 3), early = mean(t - 50, t - 10);
    if (early <= 0 || late <= 0) continue;
    const double rise = 10 * std::log10(late / early);
    if (rise >= minRiseDb) jumps.push_back({bar, rise});
  }
  return jumps;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n == 0) return 0;
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ma += a[i];
    mb += b[i];
  }
  ma /= n;
  mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  if (saa <= 0 || sbb <= 0) return 0;
  return sab / std::sqrt(saa * sbb);
}

}  // namespace tt::music
