#include "tools/music/Master.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace tt::music {
namespace {

constexpr double kPi = 3.14159265358979323846;

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Second-order Butterworth low- or high-pass (RBJ biquad), run forwards once.
void Biquad(std::vector<float>& x, double cutoff, int sampleRate, bool highPass) {
  const double w = 2 * kPi * cutoff / sampleRate;
  const double alpha = std::sin(w) / (2 * std::sqrt(0.5));
  const double cosw = std::cos(w);
  const double a0 = 1 + alpha;
  const double b0 = (highPass ? (1 + cosw) : (1 - cosw)) / 2 / a0;
  const double b1 = (highPass ? -(1 + cosw) : (1 - cosw)) / a0, b2 = b0;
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
void LowPass(std::vector<float>& x, double cutoff, int sampleRate) { Biquad(x, cutoff, sampleRate, false); }
void HighPass(std::vector<float>& x, double cutoff, int sampleRate) { Biquad(x, cutoff, sampleRate, true); }

// Below this the master is mono.
constexpr double kMonoBelowHz = 150.0;
// What the stereo shaping aims at; the finished files must keep a correlation of at least 0.2 and a
// mono fold-down within 3 LU.
constexpr double kAimCorrelation = 0.3, kMaxSideShare = 0.45;
// The choruses' side-to-mid ratio stands at least this far over every other section's.
constexpr double kChorusWiderDb = 2.0;
// The level plan: choruses this far over the verses, the lifted last chorus over the other choruses,
// quiet sections (intro, break, outro) at most this far under the choruses.
constexpr double kChorusOverVerseLu = 2.5, kLiftLu = 0.8, kQuietSectionLu = 5.0;
constexpr double kGainEaseSeconds = 0.008;
constexpr int kLevelRounds = 4;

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

// A value per section that steps at each section's downbeat. The step eases in over the first few
// milliseconds after the downbeat, where the stroke on it masks the change; nothing moves before it,
// so a louder section never announces itself with a burst ahead of its first beat.
struct SectionCurve {
  std::vector<std::size_t> starts;  // first frame of each section
  std::vector<double> values;
  std::size_t ease = 0;

  // Calls fn(frame, value) for every frame in [0, frames).
  template <class Fn>
  void ForEach(std::size_t frames, Fn&& fn) const {
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const std::size_t from = k == 0 ? 0 : std::min(starts[k], frames);
      const std::size_t to = k + 1 < starts.size() ? std::min(starts[k + 1], frames) : frames;
      const double v = values[k];
      const double before = k > 0 ? values[k - 1] : v;
      for (std::size_t i = from; i < to; ++i) {
        const std::size_t into = i - from;
        fn(i, k > 0 && into < ease ? before + (v - before) * double(into + 1) / double(ease + 1) : v);
      }
    }
  }
};

SectionCurve MakeCurve(const Score& score, int sampleRate, double value, double easeSeconds) {
  SectionCurve c;
  for (const Section& s : score.sections) c.starts.push_back(FrameAt(s.firstBar * 4, score, sampleRate));
  c.values.assign(c.starts.size(), value);
  c.ease = static_cast<std::size_t>(easeSeconds * sampleRate);
  return c;
}

// `applied` receives each frame's gain, so the limiter's peak envelope can follow it.
void ApplyGainCurve(StereoAudio& audio, const SectionCurve& gainsDb, std::vector<float>& applied) {
  gainsDb.ForEach(audio.Frames(), [&](std::size_t i, double db) {
    const double g = DbToGain(db);
    audio.left[i] = static_cast<float>(audio.left[i] * g);
    audio.right[i] = static_cast<float>(audio.right[i] * g);
    applied[i] = static_cast<float>(applied[i] * g);
  });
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

double LoudestSection(const BlockLoudness& meter, const std::vector<SectionSpan>& spans) {
  double loudest = -1e9;
  for (const SectionSpan& s : spans) loudest = std::max(loudest, meter.Integrated(s.from, s.to));
  return loudest;
}

// Wider in the choruses than in the verses: side gain per section, before the track-wide limit below.
double SectionWidth(const Score& score, std::size_t k) {
  switch (score.sections[k].kind) {
    case SectionKind::Intro:
      return 0.75;
    case SectionKind::Verse:
      return 0.62;
    case SectionKind::Chorus:
      return static_cast<int>(k) == LiftedChorus(score.sections) ? 1.2 : 1.08;
    case SectionKind::Break:
      return 0.9;
    case SectionKind::Outro:
      return 0.85;
  }
  return 1.0;
}

// Mono-safe stereo: everything under about 150 Hz in the middle (a phone speaker or a club's mono
// sub sums the channels, and bass out of phase cancels), the sides shaped per section, and the whole
// side signal held low enough that the channels stay correlated and a mono fold-down keeps its level.
void ShapeStereo(StereoAudio& audio, const Score& score) {
  const std::size_t n = audio.Frames();
  std::vector<float> mid(n), side(n);
  for (std::size_t i = 0; i < n; ++i) {
    mid[i] = 0.5f * (audio.left[i] + audio.right[i]);
    side[i] = 0.5f * (audio.left[i] - audio.right[i]);
  }
  HighPass(side, kMonoBelowHz, audio.sampleRate);
  HighPass(side, kMonoBelowHz, audio.sampleRate);
  if (!score.sections.empty()) {
    SectionCurve width = MakeCurve(score, audio.sampleRate, 1.0, 0.02);
    // Side over mid energy of each section as played, in dB, with the section's own width applied.
    std::vector<double> ratioDb(width.values.size(), 0.0);
    double chorusDb = 0;
    int choruses = 0;
    for (std::size_t k = 0; k < width.values.size(); ++k) {
      width.values[k] = SectionWidth(score, k);
      const std::size_t from = std::min(n, width.starts[k]);
      const std::size_t to = k + 1 < width.starts.size() ? std::min(n, width.starts[k + 1]) : n;
      double mm = 0, ss = 0;
      for (std::size_t i = from; i < to; ++i) {
        mm += double(mid[i]) * mid[i];
        ss += double(side[i]) * side[i];
      }
      ratioDb[k] = 10 * std::log10((ss + 1e-30) / (mm + 1e-30)) + 20 * std::log10(width.values[k]);
      if (score.sections[k].kind == SectionKind::Chorus) {
        chorusDb += ratioDb[k];
        ++choruses;
      }
    }
    // Some parts are wide by themselves (a stereo sample, the synthesiser's chorus on a verse voice):
    // the sections around the choruses are narrowed until the choruses stand wider than all of them.
    if (choruses > 0) {
      chorusDb /= choruses;
      for (std::size_t k = 0; k < width.values.size(); ++k) {
        if (score.sections[k].kind == SectionKind::Chorus) continue;
        const double over = ratioDb[k] - (chorusDb - kChorusWiderDb);
        if (over > 0) width.values[k] *= std::pow(10.0, -over / 20);
      }
    }
    width.ForEach(n, [&](std::size_t i, double w) { side[i] = static_cast<float>(side[i] * w); });
  }
  // Correlation of L = M + gS and R = M - gS, from the sums of M², S² and MS.
  double mm = 0, ss = 0, ms = 0;
  for (std::size_t i = 0; i < n; ++i) {
    mm += double(mid[i]) * mid[i];
    ss += double(side[i]) * side[i];
    ms += double(mid[i]) * side[i];
  }
  auto correlation = [&](double g) {
    const double ll = mm + g * g * ss + 2 * g * ms, rr = mm + g * g * ss - 2 * g * ms;
    return ll > 0 && rr > 0 ? (mm - g * g * ss) / std::sqrt(ll * rr) : 1.0;
  };
  // The side signal also carries most of what a fold-down loses: at most this share of the mid's
  // energy keeps the mono loss near 1.5 dB.
  double g = 1.0;
  if (ss > 0) g = std::min(1.0, std::sqrt(kMaxSideShare * mm / ss));
  while (g > 0.05 && correlation(g) < kAimCorrelation) g *= 0.95;
  for (std::size_t i = 0; i < n; ++i) {
    const float s = static_cast<float>(side[i] * g);
    audio.left[i] = mid[i] + s;
    audio.right[i] = mid[i] - s;
  }
}

// A gentle bus compressor ahead of the limiter: the parts sit together and the limiter has less to
// take off the peaks. Linked stereo, a soft knee, slow enough to let the strokes' attacks through.
// Mean power of the mix in dB, where the compressor's threshold is set from.
double MeanPowerDb(const StereoAudio& audio) {
  double sum = 0;
  for (std::size_t i = 0; i < audio.Frames(); ++i)
    sum += 0.5 * (double(audio.left[i]) * audio.left[i] + double(audio.right[i]) * audio.right[i]);
  return 10 * std::log10(sum / double(std::max<std::size_t>(1, audio.Frames())) + 1e-20);
}

// The threshold is set from the mix before the level plan (meanDb), so moving a section's level
// does not move the threshold under the others.
void Compress(StereoAudio& audio, double meanDb, std::vector<float>& applied) {
  const std::size_t n = audio.Frames();
  if (n == 0) return;
  const double threshold = meanDb + 2.0, ratio = 2.0, knee = 6.0;
  const double rate = audio.sampleRate;
  const double detect = std::exp(-1.0 / (0.010 * rate));
  const double attack = std::exp(-1.0 / (0.015 * rate)), release = std::exp(-1.0 / (0.180 * rate));
  double power = std::pow(10.0, meanDb / 10), reduction = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 0.5 * (double(audio.left[i]) * audio.left[i] + double(audio.right[i]) * audio.right[i]);
    power = x + (power - x) * detect;
    const double over = 10 * std::log10(power + 1e-20) - threshold;
    double want = 0;
    if (over >= knee / 2) {
      want = over * (1 - 1 / ratio);
    } else if (over > -knee / 2) {
      const double t = over + knee / 2;
      want = (1 - 1 / ratio) * t * t / (2 * knee);
    }
    reduction = want > reduction ? want + (reduction - want) * attack : want + (reduction - want) * release;
    const float g = static_cast<float>(DbToGain(-reduction));
    audio.left[i] *= g;
    audio.right[i] *= g;
    applied[i] *= g;
  }
}

double MeanOf(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? std::nan("") : sum / double(v.size());
}

// The level plan of the song as one gain per section: the choruses alike and 2-3 LU over the verses,
// the lifted last chorus a little over the others, the intro, break and outro within reach of the
// choruses so the opening seconds speak for the song.
SectionCurve PlanLevels(const StereoAudio& audio, const Score& score, double verseOffset) {
  SectionCurve gains = MakeCurve(score, audio.sampleRate, 0.0, kGainEaseSeconds);
  const std::vector<SectionSpan> spans = SectionSpans(audio, score);
  const BlockLoudness meter(audio);
  std::vector<double> loudness, choruses;
  const int lifted = LiftedChorus(score.sections);
  for (std::size_t k = 0; k < spans.size(); ++k) {
    loudness.push_back(meter.Integrated(spans[k].from, spans[k].to));
    if (score.sections[k].kind == SectionKind::Chorus && static_cast<int>(k) != lifted &&
        std::isfinite(loudness.back()))
      choruses.push_back(loudness.back());
  }
  if (choruses.empty()) {
    for (std::size_t k = 0; k < spans.size(); ++k) {
      if (score.sections[k].kind == SectionKind::Chorus && std::isfinite(loudness[k])) choruses.push_back(loudness[k]);
    }
  }
  if (choruses.empty()) return gains;
  const double chorus = MeanOf(choruses);
  for (std::size_t k = 0; k < spans.size(); ++k) {
    if (!std::isfinite(loudness[k])) continue;
    double aim = loudness[k];
    switch (score.sections[k].kind) {
      case SectionKind::Chorus:
        aim = chorus + (static_cast<int>(k) == lifted ? kLiftLu : 0.0);
        break;
      case SectionKind::Verse:
        aim = chorus - kChorusOverVerseLu + verseOffset;
        break;
      case SectionKind::Intro:
      case SectionKind::Outro:
      case SectionKind::Break:
        aim = std::clamp(loudness[k], chorus - kQuietSectionLu, chorus);
        break;
    }
    gains.values[k] = std::clamp(aim - loudness[k], -9.0, 12.0);
  }
  return gains;
}

struct SectionLevels {
  double chorusOverVerse = kChorusOverVerseLu;  // the choruses but the lifted one over the verses
  double liftOverChorus = kLiftLu;              // the lifted last chorus over the other choruses
};

SectionLevels MeasureLevels(const BlockLoudness& meter, const std::vector<SectionSpan>& spans, const Score& score) {
  std::vector<double> verses, choruses;
  double lift = std::nan("");
  const int lifted = LiftedChorus(score.sections);
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const SectionKind kind = score.sections[k].kind;
    if (kind != SectionKind::Verse && kind != SectionKind::Chorus) continue;
    const double l = meter.Integrated(spans[k].from, spans[k].to);
    if (!std::isfinite(l)) continue;
    if (static_cast<int>(k) == lifted) {
      lift = l;
    } else {
      (kind == SectionKind::Verse ? verses : choruses).push_back(l);
    }
  }
  SectionLevels levels;
  if (!verses.empty() && !choruses.empty()) levels.chorusOverVerse = MeanOf(choruses) - MeanOf(verses);
  if (std::isfinite(lift) && !choruses.empty()) levels.liftOverChorus = lift - MeanOf(choruses);
  return levels;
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

namespace {

// Gain into the limiter until the limited result meets the loudness target, its true peak checked
// after and the ceiling lowered by what it passed.
// `peaks` is the input's true-peak envelope; `gainDb` the gain to start the search from (NaN: from
// the input's loudness), and the gain found. Without `checkPeak` the result's own true peak is not
// measured: the level plan's trial rounds only need its loudness.
StereoAudio LimitToTarget(const StereoAudio& audio, const std::vector<float>& peaks, double ceilingDb,
                          MasterReport& report, double& gainDb, bool checkPeak) {
  if (std::isnan(gainDb)) {
    const double unlimited = BlockLoudness(audio).Integrated();
    if (!std::isfinite(unlimited)) return audio;  // silence stays silence
    gainDb = kTargetLufs - unlimited;
  }
  // The limiter takes back part of every decibel of gain, so the loudness after it grows slower than
  // the gain: search the gain by secant steps on (gain in dB, measured loudness).
  const double aimDb = ceilingDb;
  StereoAudio out;
  for (int attempt = 0; attempt < 3; ++attempt) {
    double previousGainDb = 0, previousLoudness = 0;
    for (int pass = 0; pass < 10; ++pass) {
      out = Limit(audio, peaks, DbToGain(gainDb), DbToGain(ceilingDb));
      ++report.limiterPasses;
      const double loudness = BlockLoudness(out).Integrated();
      report.loudness.integrated = loudness;
      if (std::abs(loudness - kTargetLufs) <= 0.05) break;
      double slope = 1.0;
      if (pass > 0 && gainDb != previousGainDb)
        slope = std::clamp((loudness - previousLoudness) / (gainDb - previousGainDb), 0.15, 1.0);
      previousGainDb = gainDb;
      previousLoudness = loudness;
      gainDb += (kTargetLufs - loudness) / slope;
    }
    if (!checkPeak) break;
    // The limiter's gain moves smoothly, so a peak can pass its ceiling by a little: check the true
    // peak of the result and limit lower by what it passed.
    const std::vector<float> after = TruePeakEnvelope(out);
    const double peak = *std::max_element(after.begin(), after.end());
    report.loudness.truePeakDb = peak > 0 ? 20 * std::log10(peak) : -200.0;
    if (report.loudness.truePeakDb <= aimDb + 0.05) break;
    ceilingDb -= report.loudness.truePeakDb - aimDb;
  }
  return out;
}

}  // namespace

MasterReport MasterAudio(StereoAudio& audio, const Score& score, double ceilingDb) {
  MasterReport report;
  const std::size_t n = audio.Frames();
  if (n == 0) return report;
  if (score.lowpassHz > 0) {
    LowPass(audio.left, score.lowpassHz, audio.sampleRate);
    LowPass(audio.right, score.lowpassHz, audio.sampleRate);
  }
  FadeTail(audio, score);
  ShapeStereo(audio, score);
  if (!std::isfinite(BlockLoudness(audio).Integrated())) return report;  // silence stays silence

  const std::size_t openingEnd = std::min(n, static_cast<std::size_t>(kOpeningSeconds * audio.sampleRate));
  const std::vector<SectionSpan> spans = SectionSpans(audio, score);
  // One gain curve over the whole song, planned on the shaped mix and corrected from what comes out of
  // the compressor and the limiter (both take more off the louder sections).
  SectionCurve gains = score.sections.empty() ? SectionCurve{} : PlanLevels(audio, score, 0.0);
  const double meanDb = MeanPowerDb(audio);
  // The true-peak envelope of the mix once; each round's gains (smooth, or stepping only where a
  // section starts) scale it, and the finished result's own peak is checked at the end.
  const std::vector<float> basePeaks = TruePeakEnvelope(audio);
  double verseShift = 0, previousShift = 0, previousOver = 0, gainDb = std::nan("");
  StereoAudio out, work;
  std::vector<float> peaks;
  for (int round = 0; round < kLevelRounds; ++round) {
    work = audio;
    std::vector<float> applied(n, 1.0f);
    if (!score.sections.empty()) ApplyGainCurve(work, gains, applied);
    Compress(work, meanDb, applied);
    peaks.resize(n);
    for (std::size_t i = 0; i < n; ++i) peaks[i] = basePeaks[i] * applied[i];
    const int passes = report.limiterPasses;
    report = MasterReport{};
    report.limiterPasses = passes;
    out = LimitToTarget(work, peaks, ceilingDb, report, gainDb, false);
    if (score.sections.empty()) break;
    const BlockLoudness meter(out);
    const SectionLevels levels = MeasureLevels(meter, spans, score);
    report.levelRounds = round;
    report.chorusOverVerseLu = levels.chorusOverVerse;
    report.liftOverChorusLu = levels.liftOverChorus;
    const double openingDrop = LoudestSection(meter, spans) - meter.Integrated(0, openingEnd);
    const bool versesHold = std::abs(levels.chorusOverVerse - kChorusOverVerseLu) <= 0.25;
    const bool liftHolds = levels.liftOverChorus >= 0.3;
    const bool openingHolds = !(openingDrop > kMaxOpeningDropLu - 0.5);
    if ((versesHold && liftHolds && openingHolds) || round == kLevelRounds - 1) break;
    // The compressor and the limiter take back part of every step, the more the harder the song is
    // limited: the verses' step is a secant step on (verse shift, chorus over verse).
    double slope = 0.7;
    if (round > 0 && verseShift != previousShift)
      slope = std::clamp((levels.chorusOverVerse - previousOver) / (previousShift - verseShift), 0.15, 1.0);
    previousShift = verseShift;
    previousOver = levels.chorusOverVerse;
    const double step = versesHold ? 0.0 : std::clamp((kChorusOverVerseLu - levels.chorusOverVerse) / slope, -6.0, 6.0);
    verseShift -= step;
    const int lifted = LiftedChorus(score.sections);
    for (std::size_t k = 0; k < gains.values.size(); ++k) {
      if (score.sections[k].kind == SectionKind::Verse) gains.values[k] -= step;
      if (!liftHolds && static_cast<int>(k) == lifted)
        gains.values[k] += std::clamp(1.5 * (kLiftLu - levels.liftOverChorus), 0.0, 3.0);
      if (!openingHolds && score.sections[k].kind == SectionKind::Intro && spans[k].from < openingEnd)
        gains.values[k] += std::min(4.0, openingDrop - (kMaxOpeningDropLu - 1.5));
    }
  }
  out = LimitToTarget(work, peaks, ceilingDb, report, gainDb, true);
  // The integrated loudness is the meter's of the last pass; the true peak above is the interpolated
  // one. The loudness range, and the meter's own true peak, are measured on the encoded file
  // (RenderTrackFile), which is what ships.
  audio = std::move(out);
  report.openingLufs = IntegratedLoudness(audio, 0, openingEnd);
  report.loudestSectionLufs =
      score.sections.empty() ? report.loudness.integrated : LoudestSection(BlockLoudness(audio), spans);
  return report;
}

}  // namespace tt::music
