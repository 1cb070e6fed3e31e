#include "tools/music/Master.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace tt::music {
namespace {

constexpr double kPi = 3.14159265358979323846;

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Second-order Butterworth low-pass (RBJ biquad), run forwards once.
void LowPass(std::vector<float>& x, double cutoff, int sampleRate) {
  const double w = 2 * kPi * cutoff / sampleRate;
  const double alpha = std::sin(w) / (2 * std::sqrt(0.5));
  const double cosw = std::cos(w);
  const double a0 = 1 + alpha;
  const double b0 = (1 - cosw) / 2 / a0, b1 = (1 - cosw) / a0, b2 = b0;
  const double a1 = -2 * cosw / a0, a2 = (1 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (float& s : x) {
    double in = s;
    double out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    s = static_cast<float>(out);
  }
}

std::size_t FrameAt(double beat, const Score& score, int sampleRate) {
  return static_cast<std::size_t>(std::max(0LL, std::llround(beat * score.SecondsPerBeat() * sampleRate)));
}

// The final hit rings on past the last bar; after the tick on the last counted beat the tail fades it
// to silence, so the file does not stop on a click and that tick is heard at full strength.
void FadeTail(StereoAudio& audio, const Score& score) {
  const std::size_t n = audio.Frames();
  const std::size_t start = std::min(n, FrameAt(score.bars * 4 + kRingBeats + 0.1, score, audio.sampleRate));
  for (std::size_t i = start; i < n; ++i) {
    const double t = double(i - start) / double(n - start);
    const float g = static_cast<float>(std::pow(std::cos(t * kPi / 2), 2.0));
    audio.left[i] *= g;
    audio.right[i] *= g;
  }
}

// Gain in dB per section, eased over 20 ms at each boundary (a downbeat, where the step is masked).
void ApplySectionGains(StereoAudio& audio, const Score& score, const std::vector<double>& gainsDb) {
  const std::size_t n = audio.Frames();
  const std::size_t ease = static_cast<std::size_t>(audio.sampleRate / 100);
  std::vector<std::size_t> starts;
  for (const Section& s : score.sections) starts.push_back(FrameAt(s.firstBar * 4, score, audio.sampleRate));
  for (std::size_t k = 0; k < score.sections.size(); ++k) {
    const std::size_t from = starts[k];
    const std::size_t to = k + 1 < starts.size() ? starts[k + 1] : n;
    const double g = DbToGain(gainsDb[k]);
    const double before = k > 0 ? DbToGain(gainsDb[k - 1]) : g;
    for (std::size_t i = from > ease ? from - ease : 0; i < std::min(to, n); ++i) {
      double gain = g;
      if (k > 0 && i < from + ease) {
        if (i + ease < from) continue;
        const double t = double(i + ease - from) / double(2 * ease);
        gain = before + (g - before) * t;
      } else if (i < from) {
        continue;
      }
      audio.left[i] = static_cast<float>(audio.left[i] * gain);
      audio.right[i] = static_cast<float>(audio.right[i] * gain);
    }
  }
}

struct SectionSpan {
  std::size_t from, to;
};

std::vector<SectionSpan> SectionSpans(const StereoAudio& audio, const Score& score) {
  std::vector<SectionSpan> spans;
  for (std::size_t k = 0; k < score.sections.size(); ++k) {
    const Section& s = score.sections[k];
    const std::size_t to = k + 1 < score.sections.size() ? FrameAt((s.firstBar + s.bars) * 4, score, audio.sampleRate)
                                                         : audio.Frames();
    spans.push_back({FrameAt(s.firstBar * 4, score, audio.sampleRate), to});
  }
  return spans;
}

double LoudestSection(const StereoAudio& audio, const std::vector<SectionSpan>& spans) {
  double loudest = -1e9;
  for (const SectionSpan& s : spans) loudest = std::max(loudest, IntegratedLoudness(audio, s.from, s.to));
  return loudest;
}

// A quiet intro or verse keeps its place below the choruses but is lifted to within a few LU of
// them; then the sections under the opening seconds are lifted further if the opening is still far
// below the loudest section.
void LevelSections(StereoAudio& audio, const Score& score) {
  constexpr double kSectionDrop = 5.0, kOpeningAim = 4.5;
  const std::vector<SectionSpan> spans = SectionSpans(audio, score);
  std::vector<double> loudness;
  for (const SectionSpan& s : spans) loudness.push_back(IntegratedLoudness(audio, s.from, s.to));
  const double loudest = *std::max_element(loudness.begin(), loudness.end());
  std::vector<double> gains(spans.size(), 0.0);
  for (std::size_t k = 0; k < spans.size(); ++k) {
    if (std::isfinite(loudness[k]) && loudness[k] < loudest - kSectionDrop)
      gains[k] = std::min(12.0, loudest - kSectionDrop - loudness[k]);
  }
  ApplySectionGains(audio, score, gains);
  // A section's gain is constant but for the boundary's few milliseconds, so its loudness moves by
  // its gain: the loudest section need not be measured again.
  double top = -1e9;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    if (std::isfinite(loudness[k])) loudness[k] += gains[k];
    top = std::max(top, loudness[k]);
  }
  const std::size_t openingEnd =
      std::min(audio.Frames(), static_cast<std::size_t>(kOpeningSeconds * audio.sampleRate));
  for (int pass = 0; pass < 3; ++pass) {
    const double opening = IntegratedLoudness(audio, 0, openingEnd);
    if (!std::isfinite(opening) || opening >= top - kOpeningAim) break;
    std::vector<double> lift(spans.size(), 0.0);
    for (std::size_t k = 0; k < spans.size(); ++k) {
      if (spans[k].from < openingEnd) lift[k] = std::min(6.0, top - kOpeningAim - opening + 0.2);
      if (std::isfinite(loudness[k])) loudness[k] += lift[k];
    }
    top = *std::max_element(loudness.begin(), loudness.end());
    ApplySectionGains(audio, score, lift);
  }
}

// Windowed-sinc taps for the three points between two samples at four times the rate.
constexpr int kHalfTaps = 8;
using Phase = std::array<float, 2 * kHalfTaps>;
const std::array<Phase, 3>& InterpolationTaps() {
  static const std::array<Phase, 3> taps = [] {
    std::array<Phase, 3> t{};
    for (int p = 0; p < 3; ++p) {
      const double frac = (p + 1) / 4.0;  // position after sample k = 0
      for (int k = -kHalfTaps + 1; k <= kHalfTaps; ++k) {
        const double x = frac - k;
        const double sinc = std::sin(kPi * x) / (kPi * x);
        const double window = 0.5 + 0.5 * std::cos(kPi * x / kHalfTaps);
        t[static_cast<std::size_t>(p)][static_cast<std::size_t>(k + kHalfTaps - 1)] =
            static_cast<float>(sinc * window);
      }
    }
    return t;
  }();
  return taps;
}

// Look-ahead peak limiter on a true-peak envelope: the gain drops ahead of every peak that would pass
// the ceiling and recovers slowly after it. `gain` is applied first, so the loudness loop can try
// gains on the same envelope.
StereoAudio Limit(const StereoAudio& in, const std::vector<float>& peaks, double inputGain, double ceiling) {
  const std::size_t n = in.Frames();
  const std::size_t lookahead = static_cast<std::size_t>(in.sampleRate * 0.0015);
  const double release = std::exp(-1.0 / (in.sampleRate * 0.12));
  std::vector<float> needed(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double peak = peaks[i] * inputGain;
    needed[i] = static_cast<float>(peak > ceiling ? ceiling / peak : 1.0);
  }
  // Minimum of `needed` over [i, i + lookahead + kHalfTaps], by a monotonic queue: the interpolated
  // peak just after a sample depends on the samples around it.
  const std::size_t reach = lookahead + kHalfTaps;
  std::vector<float> windowMin(n);
  std::deque<std::size_t> q;
  for (std::size_t j = n; j-- > 0;) {
    while (!q.empty() && needed[q.back()] >= needed[j]) q.pop_back();
    q.push_back(j);
    while (q.front() > j + reach) q.pop_front();
    windowMin[j] = needed[q.front()];
  }
  StereoAudio out;
  out.sampleRate = in.sampleRate;
  out.left.resize(n);
  out.right.resize(n);
  double gain = 1.0;
  const double attackStep = 1.0 / std::max<std::size_t>(1, lookahead);
  for (std::size_t i = 0; i < n; ++i) {
    const double target = windowMin[i];
    if (target < gain) {
      gain = std::max(target, gain - attackStep);
    } else {
      gain = target + (gain - target) * release;
    }
    out.left[i] = static_cast<float>(in.left[i] * inputGain * gain);
    out.right[i] = static_cast<float>(in.right[i] * inputGain * gain);
  }
  return out;
}

}  // namespace

std::vector<float> TruePeakEnvelope(const StereoAudio& audio) {
  const std::size_t n = audio.Frames();
  const auto& taps = InterpolationTaps();
  std::vector<float> peaks(n, 0.0f);
  for (const std::vector<float>* channel : {&audio.left, &audio.right}) {
    const std::vector<float>& x = *channel;
    for (std::size_t i = 0; i < n; ++i) {
      float peak = std::abs(x[i]);
      // Points between sample i - 1 and sample i.
      if (i >= kHalfTaps && i + kHalfTaps < n) {
        const float* base = &x[i - kHalfTaps];  // taps index k + kHalfTaps - 1 reads x[i - 1 + k]
        for (const Phase& phase : taps) {
          float v = 0;
          for (std::size_t t = 0; t < phase.size(); ++t) v += phase[t] * base[t];
          peak = std::max(peak, std::abs(v));
        }
      }
      peaks[i] = std::max(peaks[i], peak);
    }
  }
  return peaks;
}

MasterReport MasterAudio(StereoAudio& audio, const Score& score, double ceilingDb) {
  MasterReport report;
  const std::size_t n = audio.Frames();
  if (n == 0) return report;
  if (score.lowpassHz > 0) {
    LowPass(audio.left, score.lowpassHz, audio.sampleRate);
    LowPass(audio.right, score.lowpassHz, audio.sampleRate);
  }
  FadeTail(audio, score);
  if (!score.sections.empty()) LevelSections(audio, score);

  const std::vector<float> peaks = TruePeakEnvelope(audio);
  const double unlimited = IntegratedLoudness(audio);
  if (!std::isfinite(unlimited)) return report;  // silence stays silence
  // The limiter takes back part of every decibel of gain, so the loudness after it grows slower than
  // the gain: search the gain by secant steps on (gain in dB, measured loudness).
  double gainDb = kTargetLufs - unlimited;
  const double aimDb = ceilingDb;
  StereoAudio out;
  for (int attempt = 0; attempt < 3; ++attempt) {
    double previousGainDb = 0, previousLoudness = 0;
    for (int pass = 0; pass < 10; ++pass) {
      out = Limit(audio, peaks, DbToGain(gainDb), DbToGain(ceilingDb));
      ++report.limiterPasses;
      const double loudness = IntegratedLoudness(out);
      report.loudness.integrated = loudness;
      if (std::abs(loudness - kTargetLufs) <= 0.05) break;
      double slope = 1.0;
      if (pass > 0 && gainDb != previousGainDb)
        slope = std::clamp((loudness - previousLoudness) / (gainDb - previousGainDb), 0.15, 1.0);
      previousGainDb = gainDb;
      previousLoudness = loudness;
      gainDb += (kTargetLufs - loudness) / slope;
    }
    // The limiter's gain moves smoothly, so a peak can pass its ceiling by a little: check the true
    // peak of the result and limit lower by what it passed.
    const std::vector<float> after = TruePeakEnvelope(out);
    const double peak = *std::max_element(after.begin(), after.end());
    report.loudness.truePeakDb = peak > 0 ? 20 * std::log10(peak) : -200.0;
    if (report.loudness.truePeakDb <= aimDb + 0.05) break;
    ceilingDb -= report.loudness.truePeakDb - aimDb;
  }
  // The integrated loudness is the meter's of the last pass; the true peak above is the interpolated
  // one. The loudness range, and the meter's own true peak, are measured on the encoded file
  // (RenderTrackFile), which is what ships.
  audio = std::move(out);
  const std::size_t openingEnd = std::min(n, static_cast<std::size_t>(kOpeningSeconds * audio.sampleRate));
  report.openingLufs = IntegratedLoudness(audio, 0, openingEnd);
  report.loudestSectionLufs = score.sections.empty() ? report.loudness.integrated
                                                     : LoudestSection(audio, SectionSpans(audio, score));
  return report;
}

}  // namespace tt::music
