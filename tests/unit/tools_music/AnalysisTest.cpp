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

// Noise in both channels: `common` the same in both, `apart` in each on its own, `opposed` in
// anti-phase, each at its level in dBFS (-200: none).
void AddNoise(StereoAudio& a, double from, double to, double common, double apart, double opposed, Rng& rng) {
  const auto amp = [](double db) { return db <= -200 ? 0.0 : std::pow(10.0, db / 20) * std::sqrt(3.0); };
  const double c = amp(common), p = amp(apart), o = amp(opposed);
  for (std::size_t i = static_cast<std::size_t>(from * a.sampleRate); i < a.Frames() && i < to * a.sampleRate; ++i) {
    const double m = c * (rng.Unit() * 2 - 1), x = o * (rng.Unit() * 2 - 1);
    a.left[i] += static_cast<float>(m + x + p * (rng.Unit() * 2 - 1));
    a.right[i] += static_cast<float>(m - x + p * (rng.Unit() * 2 - 1));
  }
}

TEST(StereoTest, CorrelationMonoLossAndWidthOfKnownMixes) {
  Rng rng(4);
  StereoAudio mono = Silence(3), apart = Silence(3);
  AddNoise(mono, 0, 3, -20, -200, -200, rng);
  AddNoise(apart, 0, 3, -200, -20, -200, rng);
  EXPECT_NEAR(ChannelCorrelation(mono), 1.0, 1e-6);
  EXPECT_NEAR(MonoLossLu(mono), 0.0, 0.05);
  EXPECT_LT(StereoWidthDb(mono), -60);
  EXPECT_NEAR(ChannelCorrelation(apart), 0.0, 0.02);
  EXPECT_NEAR(MonoLossLu(apart), 3.0, 0.2) << "unrelated channels fold down 3 dB quieter";
  EXPECT_NEAR(StereoWidthDb(apart), 0.0, 0.2);
}

// Strokes on every beat but one, which comes 15 ms early, and one beat with none.
TEST(BeatOnsetTest, PlacesEachBeatsStrokeAndNamesTheOneOffTheGrid) {
  const int bpm = 120;
  StereoAudio a = Silence(6);
  AddSine(a, 110, -18);
  Rng rng(5);
  for (int beat = 0; beat < 10; ++beat) {
    if (beat == 7) continue;
    AddStroke(a, beat * 0.5 - (beat == 4 ? 0.015 : 0.0), beat % 2 ? 0.08 : 0.4, rng);
  }
  // A soft stroke a sixteenth after beat 2 is no stroke of beat 2.
  AddStroke(a, 2 * 0.5 + 0.125, 0.5, rng);
  const std::vector<double> offsets = BeatOnsetOffsets(a, bpm, 10);
  ASSERT_EQ(offsets.size(), 10u);
  for (int beat = 1; beat < 10; ++beat) {
    const double ms = offsets[static_cast<std::size_t>(beat)];
    if (beat == 7) {
      EXPECT_TRUE(std::isnan(ms)) << "beat 7 has no stroke, found one " << ms << " ms off";
    } else if (beat == 4) {
      EXPECT_NEAR(ms, -15, 2) << "the early stroke";
    } else {
      EXPECT_LE(std::abs(ms), 2) << "beat " << beat;
    }
  }
}

// A 10 ms step up just before a downbeat (what a gain change that runs ahead of its section does) is
// found; steady sound, a stroke on the downbeat and a decaying note are not.
TEST(LevelJumpTest, FindsAGainStepAheadOfADownbeatAndNothingInMusicThatFallsIntoIt) {
  const int bpm = 120;  // a bar every 2 s
  StereoAudio a = Silence(9);
  Rng rng(6);
  AddNoise(a, 0, 9, -30, -36, -200, rng);
  for (int bar = 0; bar < 4; ++bar) AddStroke(a, bar * 2.0, 0.5, rng);
  for (std::size_t i = static_cast<std::size_t>((4.0 - 0.010) * a.sampleRate); i < 4.0 * a.sampleRate; ++i) {
    a.left[i] *= 2.0f;
    a.right[i] *= 2.0f;
  }
  const std::vector<LevelJump> jumps = LevelJumpsBeforeDownbeats(a, bpm, 4, 3.0);
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0].bar, 2);
  EXPECT_NEAR(jumps[0].riseDb, 6.0, 1.0);
}

// Sections of noise at very different levels, partly out of phase and with a low tone in anti-phase:
// the master levels them by one gain curve (nothing moves ahead of a downbeat), puts the choruses
// 2-3 LU over the verses and wider, and leaves the mix mono-safe.
class SectionedMasterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    score_ = new Score(ScoreOfBars(48, 120));  // intro 4, verse, chorus, verse, chorus, break, chorus...
    audio_ = new StereoAudio(Silence(score_->LengthSeconds()));
    Rng rng(8);
    for (const Section& s : score_->sections) {
      const double from = s.firstBar * 2.0, to = (s.firstBar + s.bars) * 2.0;
      const double level = s.kind == SectionKind::Intro   ? -42
                           : s.kind == SectionKind::Verse  ? -24
                           : s.kind == SectionKind::Chorus ? -23
                                                            : -32;
      AddNoise(*audio_, from, to, level, level - 4, level - 2, rng);
    }
    for (std::size_t i = 0; i < audio_->Frames(); ++i) {
      const float low = static_cast<float>(0.05 * std::sin(2 * kPi * 60.0 * double(i) / audio_->sampleRate));
      audio_->left[i] += low;
      audio_->right[i] -= low;
    }
    MasterAudio(*audio_, *score_);
  }
  static void TearDownTestSuite() {
    delete audio_;
    delete score_;
  }
  static std::size_t FrameOfBar(int bar) { return static_cast<std::size_t>(bar * 2.0 * audio_->sampleRate); }
  static Score* score_;
  static StereoAudio* audio_;
};
Score* SectionedMasterTest::score_ = nullptr;
StereoAudio* SectionedMasterTest::audio_ = nullptr;

TEST_F(SectionedMasterTest, NoLevelRisesAheadOfASectionsDownbeat) {
  for (const LevelJump& j : LevelJumpsBeforeDownbeats(*audio_, score_->bpm, score_->bars, 1.0))
    ADD_FAILURE() << "the level rises " << j.riseDb << " dB in the 10 ms before bar " << j.bar;
}

TEST_F(SectionedMasterTest, ChorusesStandTwoToThreeLuOverTheVersesAndWider) {
  std::vector<double> verse, chorus, verseWidth, chorusWidth;
  const int lifted = LiftedChorus(score_->sections);
  for (std::size_t k = 0; k < score_->sections.size(); ++k) {
    const Section& s = score_->sections[k];
    const std::size_t from = FrameOfBar(s.firstBar), to = FrameOfBar(s.firstBar + s.bars);
    if (s.kind == SectionKind::Verse) {
      verse.push_back(IntegratedLoudness(*audio_, from, to));
      verseWidth.push_back(StereoWidthDb(*audio_, from, to));
    } else if (s.kind == SectionKind::Chorus && static_cast<int>(k) != lifted) {
      chorus.push_back(IntegratedLoudness(*audio_, from, to));
      chorusWidth.push_back(StereoWidthDb(*audio_, from, to));
    }
  }
  ASSERT_FALSE(verse.empty());
  ASSERT_FALSE(chorus.empty());
  for (double c : chorus) {
    for (double v : verse) {
      EXPECT_GE(c - v, 2.0);
      EXPECT_LE(c - v, 3.0);
    }
  }
  EXPECT_GT(*std::min_element(chorusWidth.begin(), chorusWidth.end()),
            *std::max_element(verseWidth.begin(), verseWidth.end()));
}

TEST_F(SectionedMasterTest, TheMixIsMonoSafeWithItsLowEndInTheMiddle) {
  EXPECT_GE(ChannelCorrelation(*audio_), 0.2);
  EXPECT_LE(MonoLossLu(*audio_), 3.0);
  // The 60 Hz tone was all side; what is left of it sits in the middle or is gone.
  const double w = 2 * kPi * 60.0 / audio_->sampleRate;
  double sc = 0, ss = 0, mc = 0, ms = 0;
  for (std::size_t i = 0; i < audio_->Frames(); ++i) {
    const double s = 0.5 * (double(audio_->left[i]) - audio_->right[i]), m = 0.5 * (double(audio_->left[i]) + audio_->right[i]);
    sc += s * std::cos(w * double(i));
    ss += s * std::sin(w * double(i));
    mc += m * std::cos(w * double(i));
    ms += m * std::sin(w * double(i));
  }
  const double side = sc * sc + ss * ss, mid = mc * mc + ms * ms;
  const double before = std::pow(0.05 * double(audio_->Frames()) / 2, 2);
  EXPECT_LT(side, before * 3e-3) << "the low tone still stands out of phase (25 dB down at least)";
  EXPECT_LT(mid, before * 3e-3) << "an out-of-phase tone is not moved into the middle";
}

}  // namespace
}  // namespace tt::music

namespace tt::music {
namespace {

// The mastering's one-pass meter agrees with libebur128 on the whole and on stretches of it.
TEST(BlockLoudnessTest, AgreesWithTheMeterOnTheWholeAndOnItsParts) {
  StereoAudio a = Silence(20);
  AddSine(a, 997, -20, 0, 8);
  AddSine(a, 80, -14, 8, 14);
  Rng rng(12);
  for (double t = 0; t < 20; t += 0.25) AddStroke(a, t, t < 14 ? 0.3 : 0.05, rng);
  const BlockLoudness meter(a);
  const std::size_t second = static_cast<std::size_t>(a.sampleRate);
  for (auto [from, to] : {std::pair<std::size_t, std::size_t>{0, a.Frames()}, {0, 8 * second},
                          {8 * second, 14 * second}, {14 * second, a.Frames()}, {3 * second + 123, 11 * second + 45}})
    EXPECT_NEAR(meter.Integrated(from, to), IntegratedLoudness(a, from, to), 0.1) << from << "-" << to;
  EXPECT_FALSE(std::isfinite(BlockLoudness(Silence(2)).Integrated()));
}

}  // namespace
}  // namespace tt::music
