#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/music/Analysis.h"
#include "tools/music/Composer.h"
#include "tools/music/Master.h"
#include "tools/music/Track.h"

namespace tt::music {
namespace {

namespace fs = std::filesystem;

// A short recipe: four bars of four-on-the-floor at 120 bpm, every beat a kick (the electro style's
// first groove, which this id and seed draw).
Recipe ShortRecipe(std::uint32_t seed = 2) {
  Recipe r;
  r.id = "probe";
  r.title = "Probe";
  r.artist = "Nobody";
  r.bpm = 120;
  r.bars = 4;
  r.keyName = "A minor";
  r.key = *ParseKey(r.keyName);
  r.style = "electro";
  r.seed = seed;
  return r;
}

struct Decoded {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
  std::size_t Frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

Decoded Decode(const fs::path& path) {
  Decoded d;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return d;
  d.sampleRate = info.samplerate;
  d.channels = info.channels;
  d.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  d.samples.resize(
      static_cast<std::size_t>(sf_readf_float(f, d.samples.data(), info.frames) * info.channels));
  sf_close(f);
  return d;
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RenderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("tt_music_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    RenderTrackFile(ShortRecipe(), TT_MUSIC_SOUNDFONT, dir_ / "probe.ogg");
    decoded_ = new Decoded(Decode(dir_ / "probe.ogg"));
  }
  static void TearDownTestSuite() {
    delete decoded_;
    fs::remove_all(dir_);
  }
  static const Decoded& Probe() { return *decoded_; }

  static fs::path dir_;
  static Decoded* decoded_;
};
fs::path RenderTest::dir_;
Decoded* RenderTest::decoded_ = nullptr;

TEST_F(RenderTest, FileIsStereo48kAndLastsTheBarsPlusTheRing) {
  const Decoded& d = Probe();
  ASSERT_EQ(d.sampleRate, 48000);
  ASSERT_EQ(d.channels, 2);
  const Recipe r = ShortRecipe();
  const double crotchet = 60.0 / r.bpm;
  const double seconds = static_cast<double>(d.Frames()) / d.sampleRate;
  EXPECT_NEAR(seconds, (r.bars * 4 + kTailBeats) * crotchet, 1.0 / d.sampleRate);
  // The game takes the file's length in beats, rounded, as the number of beats to play; the girl's
  // last return needs that number even.
  const long counted = std::lround(seconds / crotchet);
  EXPECT_EQ(counted, r.bars * 4 + kRingBeats);
  EXPECT_EQ(counted % 2, 0);
}

StereoAudio ToStereo(const Decoded& d) {
  StereoAudio a;
  a.sampleRate = d.sampleRate;
  for (std::size_t i = 0; i < d.Frames(); ++i) {
    a.left.push_back(d.samples[2 * i]);
    a.right.push_back(d.samples[2 * i + 1]);
  }
  return a;
}

TEST_F(RenderTest, EncodedFileMeetsTheLoudnessAndTruePeakTargets) {
  const Loudness l = MeasureLoudness(ToStereo(Probe()));
  EXPECT_NEAR(l.integrated, kTargetLufs, kLoudnessTolerance);
  EXPECT_LE(l.truePeakDb, kMaxTruePeakDb);
  EXPECT_GT(l.truePeakDb, kMaxTruePeakDb - 6) << "limited far harder than the target needs";
}

// Every beat the game counts, the final hit's ringing ticks included, has a stroke in the encoded
// audio within 10 ms of it.
TEST_F(RenderTest, EveryCountedBeatHasAnOnsetWithinTenMilliseconds) {
  const std::vector<double> onsets = DetectOnsets(ToStereo(Probe()));
  const Recipe r = ShortRecipe();
  const double crotchet = 60.0 / r.bpm;
  for (int beat = 0; beat <= r.bars * 4 + kRingBeats; ++beat) {
    double nearest = 1e9;
    for (double t : onsets) nearest = std::min(nearest, std::abs(t - beat * crotchet));
    EXPECT_LE(nearest * 1000, 10.0) << "beat " << beat;
  }
}

TEST_F(RenderTest, TheFinalHitRingsAndThenFadesToSilence) {
  const Decoded& d = Probe();
  const Recipe r = ShortRecipe();
  const std::size_t beatFrames = static_cast<std::size_t>(60.0 / r.bpm * d.sampleRate);
  const std::size_t lastBar = static_cast<std::size_t>(r.bars) * 4 * beatFrames;
  auto rmsDb = [&](std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = 2 * from; i < 2 * to; ++i) sum += double(d.samples[i]) * d.samples[i];
    return 10 * std::log10(sum / double(2 * (to - from)) + 1e-30);
  };
  // A beat and a half after the final hit it still sounds, within 20 dB of the song.
  const double song = rmsDb(0, lastBar);
  EXPECT_GT(rmsDb(lastBar + beatFrames, lastBar + beatFrames * 3 / 2), song - 20);
  // The file does not end on a click.
  for (std::size_t i = d.samples.size() - 64; i < d.samples.size(); ++i)
    EXPECT_LT(std::abs(d.samples[i]), 0.01);
}

// Finds the kick's strokes in the audio. Below 200 Hz the kick dominates; its peak envelope, in 1 ms
// steps, jumps where a stroke starts. Around each beat the biggest jump must lie within a few ms of
// the beat and be a real stroke, a good part of the song's peak level.
TEST_F(RenderTest, KickStrokesLandOnTheBeats) {
  const Decoded& d = Probe();
  const double k = 1 - std::exp(-2 * 3.14159265358979 * 200.0 / d.sampleRate);
  const std::size_t hop = static_cast<std::size_t>(d.sampleRate / 1000);
  std::vector<double> envelope(d.Frames() / hop, 0.0);
  double low = 0, songPeak = 0;
  for (std::size_t i = 0; i < envelope.size() * hop; ++i) {
    low += k * (0.5 * (d.samples[2 * i] + d.samples[2 * i + 1]) - low);
    envelope[i / hop] = std::max(envelope[i / hop], std::abs(low));
    songPeak = std::max(songPeak, std::abs(low));
  }
  auto maxOver = [&](long from, long to) {
    double m = 0;
    for (long i = std::max(0L, from); i < to && i < static_cast<long>(envelope.size()); ++i)
      m = std::max(m, envelope[static_cast<std::size_t>(i)]);
    return m;
  };
  // How much louder the next 5 ms are than the 10 ms before.
  auto jump = [&](long i) { return maxOver(i, i + 5) - maxOver(i - 10, i); };

  const Recipe r = ShortRecipe();
  const double crotchetMs = 60000.0 / r.bpm;
  for (int beat = 0; beat <= r.bars * 4; ++beat) {
    const long beatMs = std::lround(beat * crotchetMs);
    long best = std::max(0L, beatMs - 40);
    for (long i = best; i <= beatMs + 40; ++i) {
      if (jump(i) > jump(best)) best = i;
    }
    EXPECT_LE(std::abs(best - beatMs), 5) << "beat " << beat << ": the stroke starts at " << best << " ms";
    EXPECT_GT(jump(best), 0.2 * songPeak) << "beat " << beat << ": no clear stroke";
  }
}

TEST_F(RenderTest, SameRecipeGivesTheSameBytes) {
  RenderTrackFile(ShortRecipe(), TT_MUSIC_SOUNDFONT, dir_ / "again.ogg");
  EXPECT_EQ(Bytes(dir_ / "again.ogg"), Bytes(dir_ / "probe.ogg"));
  EXPECT_FALSE(fs::exists(dir_ / "again.ogg.partial"));
}

TEST_F(RenderTest, MissingSoundFontIsReportedByName) {
  try {
    RenderTrackFile(ShortRecipe(), dir_ / "no-such.sf2", dir_ / "never.ogg");
    FAIL() << "rendered without a SoundFont";
  } catch (const RenderError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such.sf2"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir_ / "never.ogg"));
}

TEST(EventFrameTest, BeatsGoToTheNearestSynthBlockAndBeatZeroToFrameZero) {
  Score score = Compose(ShortRecipe());
  EXPECT_EQ(EventFrame(0, score), 0);
  for (double beat : {1.0, 1.25, 3.5, 15.0}) {
    const double exact = beat * 0.5 * kSampleRate;
    EXPECT_EQ(EventFrame(beat, score) % 64, 0);
    EXPECT_LE(std::abs(static_cast<double>(EventFrame(beat, score)) - exact), 32.0);
  }
}

}  // namespace
}  // namespace tt::music
