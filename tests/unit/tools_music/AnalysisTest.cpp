/*
 * Checks the music tools' measurements and mastering on synthetic audio whose right answer is
 * known beforehand. Silence makes an empty stereo buffer, and AddSine and AddStroke mix tones and
 * noise bursts into it. The buffer then goes to the loudness, onset or rhythm analysis, or through
 * MasterAudio and back into the loudness measurement. The noise comes from seeded generators, so a
 * run can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/music/Analysis.h"
#include "tools/music/Composer.h"
#include "tools/music/Master.h"
#include "tools/music/Random.h"

namespace tt::music {
namespace {

constexpr double kPi = 3.14159265358979323846;

StereoAudio Silence(double seconds) {
  StereoAudio a;
  const std::size_t n = static_cast<std::size_t>(seconds * a.sampleRate);
  a.left.assign(n, 0.0f);
  a.right.assign(n, 0.0f);
  return a;
}

// Adds to what is already there, so tones can be layered. The level is the sine's peak: -20 gives
// an amplitude of 0.1. The phase counts from the start of the buffer and not from the tone's own
// start, so two adjoining stretches of one pitch differ only in level. The default end lies far
// past any buffer, and the frame count stops the loop.
void AddSine(StereoAudio& a, double hz, double dbfs, double from = 0, double to = 1e9) {
  const double amp = std::pow(10.0, dbfs / 20);
  for (std::size_t i = static_cast<std::size_t>(from * a.sampleRate); i < a.Frames() && i < to * a.sampleRate; ++i) {
    const float v = static_cast<float>(amp * std::sin(2 * kPi * hz * double(i) / a.sampleRate));
    a.left[i] += v;
    a.right[i] += v;
  }
}

// A stroke: a burst of noise that dies away over 60 ms.
void AddStroke(StereoAudio& a, double at, double amp, Rng& rng) {
  const std::size_t start = static_cast<std::size_t>(at * a.sampleRate);
  for (std::size_t k = 0; k < static_cast<std::size_t>(0.06 * a.sampleRate) && start + k < a.Frames(); ++k) {
    // The envelope falls by a factor of e every 12 ms, so after 60 ms it is below 1% and the
    // cut-off makes no audible step. Left and right draw separate noise values.
    const double env = amp * std::exp(-double(k) / (0.012 * a.sampleRate));
    a.left[start + k] += static_cast<float>(env * (rng.Unit() * 2 - 1));
    a.right[start + k] += static_cast<float>(env * (rng.Unit() * 2 - 1));
  }
}

TEST(LoudnessTest, ASineInBothChannelsReadsItsLevelAndItsPeak) {
  StereoAudio a = Silence(5);
  AddSine(a, 997, -20);
  const Loudness l = MeasureLoudness(a);
  EXPECT_NEAR(l.integrated, -20.0, 0.2);
  EXPECT_NEAR(l.truePeakDb, -20.0, 0.2);
  EXPECT_LT(l.range, 0.5);
  // The first half alone must read the same as the whole, since the tone is steady.
  EXPECT_NEAR(IntegratedLoudness(a, 0, a.Frames() / 2), -20.0, 0.2);
}

// Strokes over a steady tone, some far quieter than the tone: each is found at its start, the tone
// itself gives none.
TEST(OnsetTest, FindsEveryStrokeAtItsStartAndNothingInASteadyTone) {
  StereoAudio a = Silence(3);
  AddSine(a, 110, -12);
  Rng rng(3);
  const std::vector<double> strokes{0.25, 0.5, 0.8125, 1.0, 1.37, 2.0, 2.6};
  // Odd entries are the quiet strokes. Their 0.05 is about a fifth of the tone's amplitude, since
  // -12 dB is roughly 0.25.
  for (std::size_t i = 0; i < strokes.size(); ++i) AddStroke(a, strokes[i], i % 2 ? 0.05 : 0.3, rng);
  const std::vector<double> found = DetectOnsets(a);
  auto nearest = [](const std::vector<double>& times, double t) {
    // With no times to compare, the huge start value is returned, so an empty result fails the 3
    // ms limit.
    double best = 1e9;
    for (double x : times) best = std::min(best, std::abs(x - t));
    return best;
  };
  for (double t : strokes) EXPECT_LE(nearest(found, t), 0.003) << "stroke at " << t;
  // Past the tone's own start, every onset is one of the strokes.
  for (double t : found) {
    // The tone begins abruptly, which may itself count as an onset, so the first tenth of a second
    // is left out.
    if (t > 0.1) {
      EXPECT_LE(nearest(strokes, t), 0.003) << "onset at " << t << " where there is no stroke";
    }
  }

  StereoAudio steady = Silence(2);
  AddSine(steady, 110, -12);
  AddSine(steady, 2500, -30);
  for (double t : DetectOnsets(steady)) EXPECT_LT(t, 0.1) << "an onset in a steady tone";
}

// At 120 bpm a bar lasts 2 s and one of its 16 steps 0.125 s, so steps 0, 4, 8 and 12 are the
// beats. The seeds differ, so the two on-beat songs share their placement but not their noise.
TEST(RhythmPatternTest, PlacementOnTheBarDecidesHowAlikeTwoSongsAre) {
  const int bpm = 120;
  auto song = [&](const std::vector<int>& steps, std::uint64_t seed) {
    StereoAudio a = Silence(8 * 2.0 + 0.5);
    Rng rng(seed);
    for (int bar = 0; bar < 8; ++bar)
      for (int step : steps) AddStroke(a, bar * 2.0 + step * 0.125, 0.3, rng);
    return RhythmPattern(OnsetStrength(a), bpm, 0, 8);
  };
  const auto onBeats = song({0, 4, 8, 12}, 1);
  const auto onBeatsAgain = song({0, 4, 8, 12}, 2);
  const auto offBeats = song({2, 6, 10, 14}, 3);
  ASSERT_EQ(onBeats.size(), 48u);
  EXPECT_GT(Correlation(onBeats, onBeatsAgain), 0.95);
  EXPECT_LT(Correlation(onBeats, offBeats), 0.2);
  // A flat pattern has no variation to compare, so the result must be exactly 0 and not the
  // outcome of a division by zero.
  EXPECT_EQ(Correlation(onBeats, std::vector<double>(48, 1.0)), 0.0) << "a flat pattern correlates with nothing";
}

// Holds only tempo, length and sections, with no notes, which is what the mastering tests need
// beside the audio.
Score ScoreOfBars(int bars, int bpm) {
  Score s;
  s.bpm = bpm;
  s.bars = bars;
  s.sections = PlanSections(bars);
  return s;
}

// A song whose intro is far quieter than the rest, with sharp peaks that would pass the ceiling.
TEST(MasterTest, BringsASongToTheTargetUnderTheCeilingWithItsOpeningLifted) {
  Score score = ScoreOfBars(16, 120);  // 32 s: a 4-bar (8 s) intro
  StereoAudio a = Silence(score.LengthSeconds());
  AddSine(a, 220, -40, 0, 8.0);
  AddSine(a, 220, -22, 8.0, 32.0);
  Rng rng(9);
  for (double t = 0; t < 32; t += 0.5) AddStroke(a, t, t < 8 ? 0.02 : 0.6, rng);
  // Masters the buffer in place, so the measurement after it reads the result, and the report has
  // to agree with that measurement.
  const MasterReport r = MasterAudio(a, score);
  const Loudness l = MeasureLoudness(a);
  EXPECT_NEAR(l.integrated, kTargetLufs, 0.1);
  EXPECT_LE(l.truePeakDb, kLimiterCeilingDb + 0.2);
  EXPECT_NEAR(r.loudness.integrated, l.integrated, 0.01);
  const double opening = IntegratedLoudness(a, 0, static_cast<std::size_t>(kOpeningSeconds * a.sampleRate));
  // The opening is held between two limits: no further below the loudest section than the allowed
  // drop, yet at least 1 LU under it.
  EXPECT_LE(r.loudestSectionLufs - opening, kMaxOpeningDropLu);
  EXPECT_LT(opening, r.loudestSectionLufs - 1.0) << "the intro keeps its place under the loud part";
}

TEST(MasterTest, SilenceStaysSilent) {
  Score score = ScoreOfBars(4, 120);
  StereoAudio a = Silence(score.LengthSeconds());
  MasterAudio(a, score);
  // Silence has no level from which to work out a gain. An infinite gain times zero would give
  // NaN, which also fails this comparison.
  for (float v : a.left) ASSERT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace tt::music
