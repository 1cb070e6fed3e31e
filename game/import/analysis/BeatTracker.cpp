// The beat grid of a song. aubio finds the onsets (where notes begin) and follows the beat, but its
// beats fall on its hop grid and its tempo figure is coarse (on a plain four-on-the-floor song it can
// be several BPM off). The grid the game plays on is fitted here instead: the strongest pulse of the
// onsets' intervals, one period and phase fitted by least squares to every onset on it over the whole
// song, the octave chosen by where the kick-like onsets fall, and the tempo's steadiness checked
// window by window against aubio's beats.
#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "game/import/analysis/SongAnalysis.h"

namespace tt::game {

namespace {

// aubio's frames: the beat tracker's usual sizes, a finer hop for the onsets.
constexpr unsigned kTempoWindow = 1024, kTempoHop = 512;
constexpr unsigned kOnsetWindow = 1024, kOnsetHop = 256;
// The energy envelope that places each onset finely: a short window read every few samples.
constexpr int kEnvWindow = 128, kEnvHop = 32;
// A kick's weight sits below this frequency.
constexpr double kKickCutoffHz = 150.0;

// An onset placed on the energy envelope, with how much louder it makes the sound overall (weight)
// and below the kick cut-off (kick).
struct Onset {
  double time = 0.0;
  double weight = 0.0;
  double kick = 0.0;
};

struct Line {
  double origin = 0.0, period = 0.0;
};

// Second-order low-pass (RBJ cookbook), one channel.
struct LowPass {
  double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void Design(double cutoff, double rate) {
    const double w = 2.0 * M_PI * cutoff / rate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * M_SQRT1_2);
    const double a0 = 1.0 + alpha;
    b0 = (1.0 - cw) / 2.0 / a0;
    b1 = (1.0 - cw) / a0;
    b2 = b0;
    a1 = -2.0 * cw / a0;
    a2 = (1.0 - alpha) / a0;
  }
  double Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Mean square over the last kEnvWindow samples, sampled every kEnvHop samples.
struct EnergyEnvelope {
  std::vector<float> values;
  double ring[kEnvWindow] = {};
  double sum = 0.0;
  int at = 0;
  long count = 0;
  void Push(double x) {
    const double sq = x * x;
    sum += sq - ring[at];
    ring[at] = sq;
    at = (at + 1) % kEnvWindow;
    if (++count % kEnvHop == 0) values.push_back(static_cast<float>(std::max(0.0, sum) / kEnvWindow));
  }
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
  return v[i];
}

double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }

// Least squares t = origin + k * period over the onsets within `tolerance` of the line's grid,
// weighted by each onset's weight. Returns the line unchanged when too few onsets are on it.
Line FitGrid(const std::vector<Onset>& onsets, Line line, double tolerance) {
  double sw = 0, sk = 0, st = 0, skk = 0, skt = 0;
  int n = 0;
  for (const Onset& o : onsets) {
    const double k = std::round((o.time - line.origin) / line.period);
    const double r = o.time - line.origin - k * line.period;
    if (std::fabs(r) > tolerance) continue;
    const double w = o.weight;
    sw += w;
    sk += w * k;
    st += w * o.time;
    skk += w * k * k;
    skt += w * k * o.time;
    ++n;
  }
  const double det = sw * skk - sk * sk;
  if (n < 8 || det <= 0.0) return line;
  Line fitted;
  fitted.period = (sw * skt - sk * st) / det;
  fitted.origin = (st - fitted.period * sk) / sw;
  // Keep the origin the grid point nearest the old one, so repeated fits do not wander by periods.
  return fitted.period > 0.0 ? fitted : line;
}

// The share of the onsets' weight that lies within `tolerance` of a grid point.
double OnGridShare(const std::vector<Onset>& onsets, const Line& line, double tolerance, double from = -1e9,
                   double to = 1e9) {
  double on = 0, all = 0;
  for (const Onset& o : onsets) {
    if (o.time < from || o.time >= to) continue;
    all += o.weight;
    const double k = std::round((o.time - line.origin) / line.period);
    if (std::fabs(o.time - line.origin - k * line.period) <= tolerance) on += o.weight;
  }
  return all > 0 ? on / all : 0.0;
}

// The weighted mean of the onsets' distances from their nearest grid point, over those within
// `tolerance` of one: 0 for onsets centred on the grid.
double MeanResidual(const std::vector<Onset>& onsets, const Line& line, double tolerance, double from, double to) {
  double sum = 0, weight = 0;
  for (const Onset& o : onsets) {
    if (o.time < from || o.time >= to) continue;
    const double k = std::round((o.time - line.origin) / line.period);
    const double r = o.time - line.origin - k * line.period;
    if (std::fabs(r) > tolerance) continue;
    sum += o.weight * r;
    weight += o.weight;
  }
  return weight > 0 ? sum / weight : 0.0;
}

// The period of the strongest pulse in the onsets' intervals: every pair of onsets up to a few
// seconds apart votes for its interval, and a period scores the votes at its first multiples.
double StrongestPulse(const std::vector<Onset>& onsets) {
  constexpr double kMaxLag = 4.2, kBin = 0.001, kSigma = 0.004;
  const int bins = static_cast<int>(kMaxLag / kBin) + 1;
  std::vector<double> hist(static_cast<size_t>(bins), 0.0);
  for (size_t i = 0; i < onsets.size(); ++i)
    for (size_t j = i + 1; j < onsets.size(); ++j) {
      const double lag = onsets[j].time - onsets[i].time;
      if (lag >= kMaxLag) break;
      hist[static_cast<size_t>(std::lround(lag / kBin))] += onsets[i].weight * onsets[j].weight;
    }
  // Smoothed with a Gaussian of a few milliseconds: onsets are placed to about that.
  const int half = static_cast<int>(3 * kSigma / kBin);
  std::vector<double> kernel;
  for (int d = -half; d <= half; ++d) kernel.push_back(std::exp(-0.5 * std::pow(d * kBin / kSigma, 2)));
  std::vector<double> smooth(hist.size(), 0.0);
  for (int b = 0; b < bins; ++b) {
    if (hist[static_cast<size_t>(b)] == 0.0) continue;
    for (int d = -half; d <= half; ++d)
      if (b + d >= 0 && b + d < bins)
        smooth[static_cast<size_t>(b + d)] += hist[static_cast<size_t>(b)] * kernel[static_cast<size_t>(d + half)];
  }
  auto at = [&](double lag) {
    const double x = lag / kBin;
    const int b = static_cast<int>(x);
    if (b + 1 >= bins) return 0.0;
    const double f = x - b;
    return smooth[static_cast<size_t>(b)] * (1 - f) + smooth[static_cast<size_t>(b + 1)] * f;
  };
  double best = 0.0, bestScore = -1.0;
  for (double p = 0.25; p <= 1.0; p += 0.0002) {
    double score = 0.0;
    for (int m = 1; m <= 6; ++m) score += at(m * p);
    if (score > bestScore) {
      bestScore = score;
      best = p;
    }
  }
  return best;
}

// The phase of a grid of that period on which the most onset weight falls (within a few
// milliseconds): a histogram of the onsets' phases, smoothed around the circle.
double StrongestPhase(const std::vector<Onset>& onsets, double period) {
  constexpr double kBin = 0.001, kSigma = 0.006;
  const int bins = std::max(1, static_cast<int>(period / kBin));
  std::vector<double> hist(static_cast<size_t>(bins), 0.0);
  for (const Onset& o : onsets) {
    const double phase = o.time - std::floor(o.time / period) * period;
    hist[static_cast<size_t>(std::min(bins - 1, static_cast<int>(phase / kBin)))] += o.weight;
  }
  const int half = static_cast<int>(3 * kSigma / kBin);
  double best = 0.0, bestScore = -1.0;
  for (int b = 0; b < bins; ++b) {
    double score = 0.0;
    for (int d = -half; d <= half; ++d)
      score += hist[static_cast<size_t>(((b + d) % bins + bins) % bins)] * std::exp(-0.5 * std::pow(d * kBin / kSigma, 2));
    if (score > bestScore) {
      bestScore = score;
      best = (b + 0.5) * kBin;
    }
  }
  return best;
}

std::string Bpm(double bpm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", bpm);
  return text;
}

}  // namespace

struct BeatTracker::Impl {
  int rate;
  aubio_tempo_t* tempo = nullptr;
  aubio_onset_t* onset = nullptr;
  fvec_t *tempoIn, *tempoOut, *onsetIn, *onsetOut;
  unsigned tempoFill = 0, onsetFill = 0;
  std::vector<double> beats;        // aubio's beats, seconds
  std::vector<double> rawOnsets;    // aubio's onsets, seconds
  EnergyEnvelope full, low;
  LowPass lowPass;
  long samples = 0;

  explicit Impl(int sampleRate) : rate(sampleRate) {
    const auto r = static_cast<uint_t>(sampleRate);
    tempo = new_aubio_tempo("default", kTempoWindow, kTempoHop, r);
    onset = new_aubio_onset("hfc", kOnsetWindow, kOnsetHop, r);
    aubio_onset_set_minioi_ms(onset, 40.0f);
    tempoIn = new_fvec(kTempoHop);
    tempoOut = new_fvec(2);
    onsetIn = new_fvec(kOnsetHop);
    onsetOut = new_fvec(1);
    lowPass.Design(kKickCutoffHz, sampleRate);
  }
  ~Impl() {
    if (tempo) del_aubio_tempo(tempo);
    if (onset) del_aubio_onset(onset);
    del_fvec(tempoIn);
    del_fvec(tempoOut);
    del_fvec(onsetIn);
    del_fvec(onsetOut);
  }

  void Add(const float* mono, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const float x = mono[i];
      tempoIn->data[tempoFill++] = x;
      if (tempoFill == kTempoHop) {
        aubio_tempo_do(tempo, tempoIn, tempoOut);
        if (tempoOut->data[0] != 0.0f) beats.push_back(aubio_tempo_get_last_s(tempo));
        tempoFill = 0;
      }
      onsetIn->data[onsetFill++] = x;
      if (onsetFill == kOnsetHop) {
        aubio_onset_do(onset, onsetIn, onsetOut);
        if (onsetOut->data[0] != 0.0f) rawOnsets.push_back(aubio_onset_get_last_s(onset));
        onsetFill = 0;
      }
      full.Push(x);
      low.Push(lowPass.Step(x));
    }
    samples += static_cast<long>(count);
  }

  double EnvTime(size_t m) const { return (static_cast<double>(m) + 0.5) * kEnvHop / rate; }
  size_t EnvIndex(double t) const {
    return static_cast<size_t>(std::clamp(t * rate / kEnvHop, 0.0, static_cast<double>(full.values.size() - 1)));
  }

  // Each of aubio's onsets moved to the steepest rise of the energy envelope near it.
  std::vector<Onset> PlaceOnsets(double floor) const {
    const auto& e = full.values;
    const auto& l = low.values;
    const size_t reach = static_cast<size_t>(0.03 * rate / kEnvHop), after = static_cast<size_t>(0.04 * rate / kEnvHop);
    std::vector<Onset> out;
    for (double t : rawOnsets) {
      const size_t c = EnvIndex(t);
      const size_t lo = c > reach + 2 ? c - reach : 2, hi = std::min(e.size() - 1, c + reach);
      size_t best = lo;
      double bestRise = -1e9;
      for (size_t m = lo; m <= hi; ++m) {
        const double rise = std::log(e[m] + floor) - std::log(e[m - 1] + floor);
        if (rise > bestRise) {
          bestRise = rise;
          best = m;
        }
      }
      double peak = 0, lowPeak = 0;
      for (size_t m = best; m <= std::min(e.size() - 1, best + after); ++m) {
        peak = std::max(peak, static_cast<double>(e[m]));
        lowPeak = std::max(lowPeak, static_cast<double>(l[m]));
      }
      const size_t before = best >= 2 ? best - 2 : 0;
      Onset o;
      o.time = EnvTime(best);
      o.weight = std::sqrt(peak) - std::sqrt(static_cast<double>(e[before]));
      o.kick = std::sqrt(lowPeak) - std::sqrt(static_cast<double>(l[before]));
      if (o.weight <= 0.0) continue;
      if (!out.empty() && o.time - out.back().time < 0.015) {
        if (o.weight > out.back().weight) out.back() = o;
        continue;
      }
      out.push_back(o);
    }
    return out;
  }

  // Tempo, window by window, from aubio's beats: a regression of beat time on beat number in each
  // window of several seconds, folded to the octave of `period`. Windows whose onsets fall mostly
  // off aubio's beats (and half-beats) are not counted: aubio keeps beating through anything.
  std::vector<double> LocalTempos(const std::vector<Onset>& onsets, double period, int* steadyWindows,
                                  int* windows) const {
    std::vector<double> tempos;
    *steadyWindows = 0;
    *windows = 0;
    const double length = static_cast<double>(samples) / rate;
    for (double from = 0.0; from + 8.0 <= length + 1e-9; from += 4.0) {
      std::vector<double> b;
      for (double t : beats)
        if (t >= from && t < from + 8.0) b.push_back(t);
      if (b.size() < 6) continue;
      std::vector<double> gaps;
      for (size_t i = 1; i < b.size(); ++i) gaps.push_back(b[i] - b[i - 1]);
      const double gap = Median(gaps);
      if (gap <= 0) continue;
      // Each beat's number, counting the beats aubio skipped, against its time.
      double k = 0, sk = 0, st = 0, skk = 0, skt = 0;
      for (size_t i = 0; i < b.size(); ++i) {
        if (i > 0) k += std::max(1.0, std::round((b[i] - b[i - 1]) / gap));
        sk += k;
        st += b[i];
        skk += k * k;
        skt += k * b[i];
      }
      const double n = static_cast<double>(b.size());
      const double det = n * skk - sk * sk;
      if (det <= 0) continue;
      Line local;
      local.period = (n * skt - sk * st) / det;
      local.origin = (st - local.period * sk) / n;
      if (local.period <= 0) continue;
      ++*windows;
      Line halves{local.origin, local.period / 2};
      if (OnGridShare(onsets, halves, 0.045, from, from + 8.0) < 0.5) continue;
      ++*steadyWindows;
      const double folded = local.period * std::exp2(std::round(std::log2(period / local.period)));
      tempos.push_back(60.0 / folded);
    }
    return tempos;
  }

  BeatGridOutcome Finish() {
    BeatGridOutcome out;
    const double length = static_cast<double>(samples) / rate;
    if (full.values.size() < 8) {
      out.refusal = "it is too short to find a beat in";
      return out;
    }
    const double peak = *std::max_element(full.values.begin(), full.values.end());
    // Quieter than -60 dBFS throughout: nothing to play on.
    if (std::sqrt(peak) < 1e-3) {
      out.refusal = "it is silent";
      return out;
    }
    const double floor = peak * 1e-6;
    std::vector<Onset> onsets = PlaceOnsets(floor);
    // Onsets far quieter than the song's loud ones are noise in the fit.
    std::vector<double> weights;
    for (const Onset& o : onsets) weights.push_back(o.weight);
    const double loud = Percentile(weights, 0.9);
    std::erase_if(onsets, [&](const Onset& o) { return o.weight < 0.05 * loud; });
    if (onsets.size() < 16) {
      out.refusal = "no beat found: it has almost no distinct notes or drum hits (" + std::to_string(onsets.size()) +
                    ")";
      return out;
    }

    // The pulse, then its grid fitted to the whole song ever more tightly.
    Line pulse;
    pulse.period = StrongestPulse(onsets);
    pulse.origin = StrongestPhase(onsets, pulse.period);
    for (double tolerance : {0.04, 0.03, 0.02, 0.015, 0.015}) pulse = FitGrid(onsets, pulse, tolerance);
    // Music puts notes between the beats too: the share is of onsets on the beats or halfway.
    const double share = OnGridShare(onsets, Line{pulse.origin, pulse.period / 2}, 0.03);

    // Steady means one grid holds the whole song: in nearly every stretch of it the onsets still
    // fall on the grid's beats and half-beats. A tempo that drifts carries the grid off them.
    int stretches = 0, heldStretches = 0;
    for (double from = 0.0; from + 8.0 <= length + 1e-9; from += 4.0) {
      if (std::none_of(onsets.begin(), onsets.end(), [&](const Onset& o) { return o.time >= from && o.time < from + 8.0; }))
        continue;
      ++stretches;
      // Held: enough of its onsets on the grid (swung or busy parts put many beside it), and those
      // centred on it, not pulled to one side as a tempo moving away pulls them.
      const Line halves{pulse.origin, pulse.period / 2};
      const double held = OnGridShare(onsets, halves, 0.03, from, from + 8.0);
      const double lean = MeanResidual(onsets, halves, 0.045, from, from + 8.0);
      heldStretches += held >= 0.3 && std::fabs(lean) <= 0.012;
    }
    const bool steady = share >= 0.5 && heldStretches >= 0.85 * stretches;
    if (!steady) {
      // Why, in the player's terms: the tempos aubio's beats keep stretch by stretch, when they are
      // beats at all, else how little of the song any one grid explains.
      int steadyWindows = 0, windows = 0;
      std::vector<double> local = LocalTempos(onsets, pulse.period, &steadyWindows, &windows);
      std::sort(local.begin(), local.end());
      // A stray window of a long song (a break, a fill) is left out of the figures.
      const double slowest = local.empty() ? 0.0 : Percentile(local, 0.05);
      const double fastest = local.empty() ? 0.0 : Percentile(local, 0.95);
      if (windows > 0 && steadyWindows * 2 >= windows && local.size() >= 2 && fastest > slowest * 1.03) {
        // Both figures by one power of two, so they read as one would count the song.
        const double f = std::exp2(std::floor(std::log2(kSlowestSongBpm / std::sqrt(slowest * fastest))) + 1.0);
        out.refusal = "the tempo is not steady: it moves between " + Bpm(slowest * f) + " and " + Bpm(fastest * f) +
                      " BPM";
      } else {
        char text[160];
        std::snprintf(text, sizeof text,
                      "no steady beat found: only %.0f%% of its onsets fall on the best beat grid (%s BPM)",
                      share * 100.0, Bpm(60.0 / pulse.period).c_str());
        out.refusal = text;
      }
      return out;
    }

    // The octave: the pulse and its multiples (and half) in the playable range, each at every phase
    // the pulse allows; the fastest on whose beats the kick-like onsets nearly always fall wins.
    std::vector<double> kicks;
    for (const Onset& o : onsets) kicks.push_back(o.kick);
    const double kickLoud = Percentile(kicks, 0.9);
    const double musicStart = MusicStart(peak);
    struct Candidate {
      Line line;
      double occupancy = 0.0, kickWeight = 0.0;
    };
    std::vector<Candidate> candidates;
    for (int num : {1, 2, 4, -2}) {
      Line base = pulse;
      int phases = 1;
      if (num > 0) {
        base.period = pulse.period * num;
        phases = num;
      } else {
        base.period = pulse.period / 2;
      }
      const double bpm = 60.0 / base.period;
      if (bpm < kSlowestSongBpm - 1e-6 || bpm > kFastestSongBpm + 1e-6) continue;
      Candidate best;
      best.kickWeight = -1;
      for (int r = 0; r < phases; ++r) {
        Candidate cand;
        cand.line = {pulse.origin + r * pulse.period, base.period};
        int points = 0, hit = 0;
        const double first = std::ceil((musicStart - cand.line.origin) / cand.line.period);
        for (double k = first;; k += 1.0) {
          const double g = cand.line.origin + k * cand.line.period;
          if (g > length - 0.05) break;
          ++points;
          bool found = false;
          for (const Onset& o : onsets)
            if (std::fabs(o.time - g) <= 0.03 && o.kick >= 0.35 * kickLoud && o.kick > 1e-4) {
              found = true;
              cand.kickWeight += o.kick;
              break;
            }
          hit += found;
        }
        cand.occupancy = points > 0 ? static_cast<double>(hit) / points : 0.0;
        if (cand.kickWeight > best.kickWeight) best = cand;
      }
      candidates.push_back(best);
    }
    // The pulse itself (folded into range) unless the kicks say otherwise: kicks on nearly every
    // beat of a faster grid make that the beat; a pulse the kicks fall on only every other time,
    // with a slower grid they fill, is the song's half-beat.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.line.period < b.line.period; });
    const Candidate* chosen = nullptr;
    for (const Candidate& cand : candidates)
      if (!chosen || std::fabs(std::log2(cand.line.period / pulse.period)) <
                         std::fabs(std::log2(chosen->line.period / pulse.period)) - 1e-9)
        chosen = &cand;
    if (chosen) {
      const Candidate* faster = chosen > candidates.data() ? chosen - 1 : nullptr;
      const Candidate* slower = chosen + 1 < candidates.data() + candidates.size() ? chosen + 1 : nullptr;
      if (faster && faster->occupancy >= 0.75)
        chosen = faster;
      else if (slower && chosen->occupancy <= 0.52 && slower->occupancy >= 0.9)
        chosen = slower;
    }
    if (!chosen) {
      out.refusal = "no beat found in the playable range";
      return out;
    }
    BeatGrid grid;
    grid.bpm = 60.0 / chosen->line.period;
    // The first beat: the first grid point where the music has begun (a few milliseconds early
    // still counts, the grid's own point is kept).
    const double k = std::ceil((musicStart - 0.035 - chosen->line.origin) / chosen->line.period);
    grid.firstBeatSeconds = chosen->line.origin + k * chosen->line.period;
    out.grid = grid;
    return out;
  }

  // Where the sound first rises within 40 dB of its loudest.
  double MusicStart(double peak) const {
    for (size_t m = 0; m < full.values.size(); ++m)
      if (full.values[m] >= peak * 1e-4) return std::max(0.0, (m + 1.0) * kEnvHop / rate - 0.5 * kEnvWindow / rate);
    return 0.0;
  }
};

BeatTracker::BeatTracker(int sampleRate) : impl_(new Impl(sampleRate)) {}
BeatTracker::~BeatTracker() { delete impl_; }
void BeatTracker::Add(const float* mono, size_t count) { impl_->Add(mono, count); }
BeatGridOutcome BeatTracker::Finish() { return impl_->Finish(); }

}  // namespace tt::game
